#pragma once
// PointGridSampler: keeps every n-th row and column of a host scan's grid
// (the host's "IGrid_Sampler", carrying the scan's selection). attach
// brings the scan's data up to date and records the scan's undo step (when
// it records history); sample(n) samples, multiplies the step factor of the
// scan's processing record by n, hands the kept points to the scan
// (applySampling: the sampling is in force until the scan's resetSampling),
// redraws it and tells it (1, 1).
//
// Registered; made by the interface name "IPointGridSampler".

#include "tools/ipoint_grid_sampler.h"

class INaxScan;

class PointGridSampler : public virtual IPointGridSampler {
public:
    static constexpr const char kClassName[] = "PointGridSampler";

    PointGridSampler() = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void sample(int step) override;

private:
    INaxScan* scan_ = nullptr;  // not owned
};
