#pragma once
// Grid_Flipper: mirrors the rows of an ordered scan's grid (row r becomes
// first row + last row - r), has the host re-sort the points into grid
// order and carries the scan's valid points and the sets it was given
// through the change.
//
// The carried sets are sets of grid quads: a member names the quad its
// point anchors (the point, the next column, the next row and both). A
// quad's anchor after the mirroring is the point that was in the same
// column of the next row, so every membership moves there; members in the
// last row, which anchor no quad, are dropped. Flipping twice gives the
// same quads back.
//
// The scan is told twice (IScan::reorder): before and after, also on a grid
// of one row, which the flip leaves as it is.

#include "data/arrays/dyn_array.h"
#include "grid/grid_modifier.h"
#include "grid/igrid_flipper.h"

class Grid_Flipper : public Grid_Modifier, public virtual IGrid_Flipper {
public:
    static constexpr const char kClassName[] = "Grid_Flipper";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan) override;
    void addSelection(BitVector* set) override;
    void flip() override;

private:
    DynArray<BitVector*> carried_{21};  // borrowed
};
