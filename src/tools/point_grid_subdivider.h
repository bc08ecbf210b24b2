#pragma once
// PointGridSubdivider: refines a host scan's grid (Grid_Subdivider) and
// carries the scan's further point sets onto the fine grid: each set is
// kept as the cells of its points (a host "INaxGridSubSet") before the
// refinement and written back as the fine points whose halved cell it
// holds. attach records the scan's undo step (when it records history).
//
// Registered; made by the interface name "IPointGridSubdivider".

#include "tools/ipoint_grid_subdivider.h"

class INaxScan;

class PointGridSubdivider : public virtual IPointGridSubdivider {
public:
    static constexpr const char kClassName[] = "PointGridSubdivider";

    PointGridSubdivider() = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void subdivide() override;

private:
    INaxScan* scan_ = nullptr;  // not owned
};
