#pragma once
// PointGridSimpleHoleFiller: fills the single empty cells of a host scan's
// grid through Grid_SimpleHoleFiller (made by the name
// "IGrid_SimpleHoleFiller"), after recording the scan's undo step.
//
// Registered; made by the interface name "IPointGridSimpleHoleFiller".

#include "frame/iptr.h"
#include "grid/igrid_simple_hole_filler.h"
#include "tools/ipoint_grid_simple_hole_filler.h"

class INaxScan;

class PointGridSimpleHoleFiller : public virtual IPointGridSimpleHoleFiller {
public:
    static constexpr const char kClassName[] = "PointGridSimpleHoleFiller";

    // Answers "PointGridSimpleHoleFiller", "IPointGridSimpleHoleFiller" and
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void fill() override;

private:
    INaxScan* scan_ = nullptr;  // not owned
    IPtr<IGrid_SimpleHoleFiller> algorithm_;
};
