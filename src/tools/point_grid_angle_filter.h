#pragma once
// PointGridAngleFilter: binds a Grid_AngleFilter (made by the name
// "IGrid_AngleFilter") to a host scan and records the scan's undo step at
// attach, after binding the filter; runs, commits and restores it,
// redrawing and notifying the scan as each step says.
//
// Registered; made by the interface name "IPointGridAngleFilter".

#include "frame/iptr.h"
#include "grid/igrid_angle_filter.h"
#include "tools/ipoint_grid_angle_filter.h"

class INaxScan;

class PointGridAngleFilter : public virtual IPointGridAngleFilter {
public:
    static constexpr const char kClassName[] = "PointGridAngleFilter";

    PointGridAngleFilter() = default;
    // Releases the filter; leaves the scan alone.
    ~PointGridAngleFilter() override;

    // Answers "PointGridAngleFilter", "IPointGridAngleFilter" and
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object, int option, bool precompute) override;
    void setAngle(double angle, bool avoidHoles) override;
    void setMaxEdgeRatio(double ratio) override;
    void setMaxEdgeLength(double length) override;
    bool run(bool notify) override;
    void commitFilter(bool hand, int value) override;
    void restoreMask() override;
    const NaxVector* viewDirection() override;

    IGrid_AngleFilter* algorithm() const { return algorithm_.get(); }

private:
    bool bound() const { return scan_ && algorithm_; }

    INaxScan* scan_ = nullptr;  // not owned
    IPtr<IGrid_AngleFilter> algorithm_;
};
