#pragma once
// The stand-in host's surface patch (ITQNurbSurface): a tensor-product
// B-spline over [0, 1]^2 on clamped uniform knots (ClampedBSpline in each
// direction) with a net of uCount x vCount control points; row i of the net
// holds the control points of u index i. Made by the surface-patch service
// (StandInNurbUtils); immutable once made, so one patch may be evaluated on
// many threads at once.

#include <vector>

#include "geometry/nax_vector.h"
#include "host/services/clamped_bspline.h"
#include "host_api/itq_nurb_surface.h"

class StandInNurbSurface : public virtual ITQNurbSurface {
public:
    static constexpr const char kClassName[] = "StandInNurbSurface";

    // `controlPoints` holds uBasis.count() x vBasis.count() points, row by
    // row (index i * vCount + j).
    StandInNurbSurface(ClampedBSpline uBasis, ClampedBSpline vBasis,
                       std::vector<NaxVector> controlPoints);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void evaluate(double u, double v, NaxVector& point, NaxVector& normal) const override;
    int rowCount() const override { return uBasis_.count(); }
    int rowLength(int row) const override;
    NaxVector controlPoint(int row, int j) const override;

private:
    ClampedBSpline uBasis_;
    ClampedBSpline vBasis_;
    std::vector<NaxVector> points_;
};
