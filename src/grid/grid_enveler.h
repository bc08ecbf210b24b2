#pragma once
// Grid_Enveler: turns the cells of an ordered scan into a triangle mesh.
//
// The grid is walked with a window of two rows over the cells to use. For
// every cell whose point U_j (earlier row, column j) is one of them, the
// cell's two triangles (U_j, L_j, U_j+1) and (U_j+1, L_j, L_j+1) go into a
// host triangulation ("ITrist"), L being the later row; the other three
// corners are taken as they are (0 for an empty cell: the host leaves such
// a triangle out). Every shared edge is joined once: the diagonal of a
// cell, the upper edge with the cell above, the left edge with the cell to
// the left. The host then builds its mesh ("IComplex2D") from the
// triangulation: the first half of the progress range goes to the
// triangles, the second to that build.

#include "grid/grid_modifier.h"
#include "grid/igrid_enveler.h"
#include "runtime/lum_precision.h"

class Grid_Enveler : public Grid_Modifier, public virtual IGrid_Enveler {
public:
    static constexpr const char kClassName[] = "Grid_Enveler";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, INaxPrecision* precision) override;
    IComplex2D* envel(BitVector* selection, bool useSelection) override;

    const LumPrecision& precision() const { return precision_; }

private:
    LumPrecision precision_{0, 0};
};
