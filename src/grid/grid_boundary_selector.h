#pragma once
// Grid_BoundarySelector: boundary loops, boundary points and rings of cells
// of a scan's valid points, in a result set owned by the caller.
//
// Loops (selectLoops): the boundary edges of a region go into a host edge
// set ("IGrid_EdgeSet"); the lowest edge left starts a loop, traced by a
// grid utility bound to the region (INaxGridUtil::traceLoop), whose edges
// leave the set; until the set is empty. The longest loop is the one with
// most edges (the first found on a tie). The points of the chosen loops'
// edges (code / 8) are set in the result.
//
// Boundary points (toggleLoops): valid points with a neighbour among their
// eight that is not valid (a cell outside the grid counts as not valid).
// toggleLoops keeps the given points that are boundary points; while any
// remain, the lowest one's 4-connected part of the boundary points is added
// to or removed from the result and leaves the remaining points.
//
// grow: every valid point not in the result whose left or right neighbour
// (same row) or whose cell above or below is in the result joins it.
// shrink: every valid point of the result leaves it unless all four of
// those neighbours are in the result. A left or right neighbour beyond the
// first or last column counts as present for shrink, absent for grow; an
// empty cell and a cell beyond the first or last row count as absent.
//
// Registered; made by the interface name "IGrid_BoundarySelector".

#include "grid/grid_modifier.h"
#include "grid/igrid_boundary_selector.h"
#include "runtime/iter_stack.h"

class Grid_BoundarySelector : public Grid_Modifier, public virtual IGrid_BoundarySelector {
public:
    static constexpr const char kClassName[] = "Grid_BoundarySelector";

    Grid_BoundarySelector() = default;

    // Answers "Grid_BoundarySelector", "IGrid_BoundarySelector", then what
    // the base answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* result) override;
    void selectLoops(int kind, bool perRegion) override;
    void toggleLoops(const BitVector* points, bool add) override;
    void grow() override;
    void shrink() override;

    // The boundary points of the valid points (see above).
    BitVector boundaryPoints();

private:
    // Sets the points of the chosen loops of one region in the result.
    void selectRegionLoops(int kind, const BitVector& region);
    // One ring of cells: grow (true) or shrink (false).
    void ring(bool growing);

    BitVector* result_ = nullptr;
};
