#pragma once
// PointGridResampler: resamples a host scan's grid (Grid_Resampler) at a
// step. resample(s) with a scan and s other than 1.0: the scan's undo step
// is recorded (when it records history), its selection cleared, the grid
// resampled and the scan told `resampled` (1). A step the resampler refuses
// (below 1, not finite) changes nothing and records nothing.
//
// Registered; made by the interface name "IPointGridResampler".

#include "tools/ipoint_grid_resampler.h"

class INaxScan;

class PointGridResampler : public virtual IPointGridResampler {
public:
    static constexpr const char kClassName[] = "PointGridResampler";

    PointGridResampler() = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void resample(double step) override;

private:
    INaxScan* scan_ = nullptr;  // not owned
};
