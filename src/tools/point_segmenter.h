/*
 * Declares an operation that binds to a point object, splits it into components given as bit
 * vectors and can put a selection back, holding its algorithm behind a forward-declared type.
 */
#pragma once
// PointSegmenter: the operation class of the segmentation
// (IPointSegmenter). Registered; made by the interface name
// "IPointSegmenter".
#include <memory>

#include "runtime/bit_vector.h"
#include "tools/ipoint_segmenter.h"

class Complex0D_Segmenter;
class INaxPoints;

class PointSegmenter : public virtual IPointSegmenter {
public:
    static constexpr const char kClassName[] = "PointSegmenter";

    PointSegmenter();
    PointSegmenter(const PointSegmenter&) = delete;
    PointSegmenter& operator=(const PointSegmenter&) = delete;
    // Needs an out-of-line definition where Complex0D_Segmenter is complete, because the
    // unique_ptr member deletes one and this header just declares the class.
    ~PointSegmenter() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* points, INaxUnknown* parts) override;
    void setSeparated(BitVector* separated) override;
    void segment(double minFraction, int level) override;
    void nameParts() override;
    DynArray<BitVector*>* components() override;
    void restoreSelection() override;

private:
    INaxPoints* points_ = nullptr;  // not owned
    INaxUnknown* parts_ = nullptr;  // not owned
    std::unique_ptr<Complex0D_Segmenter> segmenter_;
    BitVector initialSelection_;
};
