#pragma once
// PointGridCurvatureSampler: keeps points of a host scan by curvature
// through the grid curvature sampler ("IGrid_CurvatureSampler") bound to the
// scan's data at attach. No undo step: it only chooses points.
//
// Registered; made by the interface name "IPointGridCurvatureSampler".

#include "frame/iptr.h"
#include "grid/igrid_attribute_algorithms.h"
#include "tools/ipoint_grid_curvature_sampler.h"

class INaxScan;

class PointGridCurvatureSampler : public virtual IPointGridCurvatureSampler {
public:
    static constexpr const char kClassName[] = "PointGridCurvatureSampler";

    PointGridCurvatureSampler() = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void sample(int count) override;
    BitVector* result() override;

private:
    INaxScan* scan_ = nullptr;  // not owned
    IPtr<IGrid_CurvatureSampler> algorithm_;
};
