#pragma once
// IPointSphereEvaluator: fits a sphere to the selected points of a point
// object (the sibling of IPointComponentFinder, over the same context).
// Operations in slot order.
#include "frame/nax_object.h"
#include "runtime/fit_records.h"

class IPointSphereEvaluator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointSphereEvaluator";
    // slots 0..2: bind a mesh, a scan or a point object (no finder).
    virtual bool attachMesh(INaxUnknown* mesh) = 0;
    virtual bool attachScan(INaxUnknown* scan) = 0;
    virtual bool attachPoints(INaxUnknown* points) = 0;
    // slot 3: the sphere through the working set; false for fewer than 4
    // points (the output untouched).
    virtual bool evaluateSphere(SphereRecord& out) = 0;
    // slot 4: the curvature range of the working set. The evaluator builds
    // no finder, so it has no curvature values: always false, the outputs
    // untouched.
    virtual bool meanAndVariance(double& upper, double& lower) = 0;
};
