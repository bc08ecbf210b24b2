#pragma once
// PointGridSmoother: binds a Grid_Smoother (made by the name
// "IGrid_Smoother") to a host scan, computes and applies its displacements,
// puts the scan back and records the smoothing in the scan's processing
// record (INaxProcessingRecord).
//
// recordSmoothing keeps, on the record, the widest smoothing counted in
// steps of the full-resolution grid (the larger of level x step factor and
// the recorded size) and the lowest scheme ever applied; a record never
// smoothed (size 0) takes the applied scheme as it is, so that a reload
// replays the scheme that was used.
//
// Registered; made by the interface name "IPointGridSmoother".

#include "frame/iptr.h"
#include "grid/igrid_smoother.h"
#include "tools/ipoint_grid_smoother.h"

class INaxScan;

class PointGridSmoother : public virtual IPointGridSmoother {
public:
    static constexpr const char kClassName[] = "PointGridSmoother";

    PointGridSmoother() = default;
    ~PointGridSmoother() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object, bool skipHistory, bool useActivePoints) override;
    int compute(int level, int scheme, double scale) override;
    void apply(double limit, double weight) override;
    void recordSmoothing() override;
    void restore() override;
    bool isAttached() override { return bound(); }
    bool statistics(IDistanceInfo* receiver) override;
    bool value(int index, double& out) override;
    bool values(IDistributionInfo* sink) override;
    void pageIn() override;

    IGrid_Smoother* algorithm() const { return algorithm_.get(); }

private:
    bool bound() const { return scan_ && algorithm_; }

    INaxScan* scan_ = nullptr;  // not owned
    IPtr<IGrid_Smoother> algorithm_;
};
