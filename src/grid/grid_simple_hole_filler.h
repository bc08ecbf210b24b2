#pragma once
// Grid_SimpleHoleFiller: one pass that closes single empty grid cells.
//
// fill():
//   1. Walk the grid with a 3-row window over the valid points, the window
//      row 0 starting on the first grid row, then advanced one row at a
//      time (rows + 2 times) so that the middle row (window row 1) visits
//      every grid row.
//   2. A cell of the middle row, other than on the first and the last
//      column, that holds no point while the cells above, below, left and
//      right all hold one gets a new point at the average of their four
//      positions (and of their four colours when the points carry colours).
//   3. The new points go to the end of the arrays in the reverse order of
//      their discovery; the scan is then told pointsChanged (1, 0, 0),
//      which makes them points with data and valid.
//
// Registered; made by the interface name "IGrid_SimpleHoleFiller".

#include "grid/grid_modifier.h"
#include "grid/igrid_simple_hole_filler.h"

class Grid_SimpleHoleFiller : public Grid_Modifier, public virtual IGrid_SimpleHoleFiller {
public:
    static constexpr const char kClassName[] = "Grid_SimpleHoleFiller";

    Grid_SimpleHoleFiller() = default;

    // Answers "Grid_SimpleHoleFiller", "IGrid_SimpleHoleFiller", then what
    // the base answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan) override;
    void fill() override;
};
