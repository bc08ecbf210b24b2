#pragma once
// PointOverlapFinder: the operation class of Select Overlap
// (IPointOverlapFinder). Registered; made by the interface name
// "IPointOverlapFinder".

#include <memory>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_overlap_finder.h"

class IComplex0D;
class IComplex0D_OverlapDetector;
class INaxPoints;

class PointOverlapFinder : public virtual IPointOverlapFinder {
public:
    static constexpr const char kClassName[] = "PointOverlapFinder";

    PointOverlapFinder() = default;
    PointOverlapFinder(const PointOverlapFinder&) = delete;
    PointOverlapFinder& operator=(const PointOverlapFinder&) = delete;
    ~PointOverlapFinder() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInputs(RealPArray* positionsA, RealPArray* normalsA, BitVector* subsetA, int valueA,
                   RealPArray* positionsB, RealPArray* normalsB, BitVector* subsetB, int valueB,
                   const Matrix4* matrix) override;
    bool attach(INaxUnknown* objectA, INaxUnknown* objectB) override;
    void start(bool sideAOnly) override;
    int run(int level) override;
    void finish() override;
    void cancel() override;

    bool hasDetector(int side) const { return side_[side].detector.get() != nullptr; }

private:
    struct Side {
        INaxPoints* points = nullptr;  // not owned; null for arrays given directly
        IComplex0D* set = nullptr;     // the object's point set, or own.get()
        IPtr<IComplex0D> own;          // a set made over given arrays
        BitVector* selection = nullptr;
        std::unique_ptr<BitVector> ownSelection;
        std::unique_ptr<BitVector> saved;  // the selection at attach
        int value = 0;
        IPtr<IComplex0D_OverlapDetector> detector;
    };

    bool bound() const { return side_[0].set && side_[1].set; }
    // A new detector over the side's set (released when none is made).
    void makeDetector(Side& side);
    // The selection a detector writes: all points when empty, less the
    // deleted ones.
    void prepareSelection(Side& side);
    void notify();

    Side side_[2];
    std::unique_ptr<Matrix4> toB_;  // side A's coordinates into side B's frame
    std::unique_ptr<Matrix4> toA_;  // its inverse
};
