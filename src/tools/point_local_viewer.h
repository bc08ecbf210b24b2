#pragma once
// PointLocalViewer: drives an IComplex0D_LocalViewer over a host point
// object or a bare positions array (see IPointLocalViewer). For a point
// object the viewer works on the object's own point set and selection; for
// an array on a host point set made over it, with an empty deleted set and
// a selection of every point, both owned by the tool.
//
// Registered; made by the interface name "IPointLocalViewer".

#include <memory>

#include "frame/iptr.h"
#include "modifiers/icomplex0d_local_viewer.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_local_viewer.h"

class IComplex0D;

class PointLocalViewer : public virtual IPointLocalViewer {
public:
    static constexpr const char kClassName[] = "PointLocalViewer";

    PointLocalViewer() = default;
    PointLocalViewer(const PointLocalViewer&) = delete;
    PointLocalViewer& operator=(const PointLocalViewer&) = delete;
    ~PointLocalViewer() override;

    // Answers "PointLocalViewer", "IPointLocalViewer", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attachArray(RealPArray* positions) override;
    bool attach(INaxPoints* points) override;
    void start(int k) override;
    double setValue(int v) override;
    void finish() override;
    void cancel() override;
    void frameAxes(NaxVector& x, NaxVector& y, NaxVector& z) override;
    void origin(NaxVector& origin) override;

    IComplex0D_LocalViewer* viewer() const { return algorithm_.get(); }

private:
    bool attached() const { return complex_ != nullptr; }
    // The object's notices (with a point object).
    void notify();

    INaxPoints* points_ = nullptr;   // not owned
    IComplex0D* complex_ = nullptr;  // the object's view, or ownComplex_
    IPtr<IComplex0D> ownComplex_;
    RealPArray* positions_ = nullptr;
    BitVector* deleted_ = nullptr;
    BitVector* selected_ = nullptr;
    std::unique_ptr<BitVector> ownDeleted_;
    std::unique_ptr<BitVector> ownSelected_;
    IPtr<IComplex0D_LocalViewer> algorithm_;
};
