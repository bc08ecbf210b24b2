#pragma once
// PointGridFlipper: mirrors the grid rows of the scan it is attached to
// with a grid flipper (Grid_Flipper, one per flip), carrying the scan's
// selection and fixed points along as sets of grid quads. Each flip records
// its own undo step first (when the scan records history).
//
// Registered; made by the interface name "IPointGridFlipper".

#include "tools/ipoint_grid_flipper.h"

class INaxScan;

class PointGridFlipper : public virtual IPointGridFlipper {
public:
    static constexpr const char kClassName[] = "PointGridFlipper";

    // Answers "PointGridFlipper", "IPointGridFlipper" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool flip() override;

private:
    INaxScan* scan_ = nullptr;  // not owned
};
