#pragma once
// Grid_HoleFiller: fills the holes of an ordered scan's valid points with
// points sampled from a surface patch fitted over the points around them.
//
// Holes. The boundary edges of the valid points (edge codes point * 8 +
// direction, see host_api/iscan.h) form closed loops; a loop whose highest
// code lies in direction 0 runs around a hole, any other is an outer
// boundary (host_api/inax_grid_util.h says why). boundaryEdges() holds every
// boundary edge, holeEdges() those of the holes' loops; both are searched
// again after every fill.
//
// Filling the hole of a loop of n edges (fillHole):
//   1. The loop's points, grown by min(5, trunc(sqrt(n) * 0.3)) rings of
//      valid cells (Grid_BoundarySelector::grow), are the support.
//   2. A flood from the cell across the edge through the cells without a
//      valid point finds the hole; it fails when it reaches the grid's
//      first or last row or column (the region is not closed). Cells that
//      hold an invalid point are crossed, not refilled.
//   3. The corner point of every quad along the loop is recorded (it
//      becomes valid with the fill), and the loop's edges leave both sets.
//   4. A patch is fitted over the support (and one over the colours when
//      the points carry them, Grid_NurbsUtil) and every empty hole cell
//      gets the patch's point at its row and column, appended to the scan.
//   5. The update: the scan re-sorts its points into grid order
//      (IScan::sortByGrid), carrying the two sets given to setScan, the
//      sets of addSelections and the filler's own; the edge sets follow the
//      permutation; the filled points, the quads around them and the
//      recorded corners become valid; the holes are searched again.
// fillHoles(m) fills every loop of at most m edges, reporting progress per
// loop, and appends the new points and updates once at the end; a
// cancelled report stops before the next loop.
//
// Split holes. selectHole puts a loop into the first section; splitHole
// cuts it at two of its points into two sections; fillSection fills the
// side of the straight cut line on which a section lies, with the cut as
// constraint records for the patch (points spaced half a cell along it).
//
// Registered; made by the interface name "IGrid_HoleFiller".

#include <vector>

#include "grid/grid_modifier.h"
#include "grid/grid_nurbs_util.h"
#include "grid/igrid_hole_filler.h"
#include "host_api/igrid_edge_set.h"
#include "runtime/bit_vector.h"
#include "runtime/iter_stack.h"

class Grid_HoleFiller : public Grid_Modifier, public virtual IGrid_HoleFiller {
public:
    static constexpr const char kClassName[] = "Grid_HoleFiller";

    // Makes the four edge sets (host objects "IGrid_EdgeSet").
    Grid_HoleFiller();
    ~Grid_HoleFiller() override;

    // Answers "Grid_HoleFiller", "IGrid_HoleFiller", then what the base
    // answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* carryA, BitVector* carryB) override;
    bool addSelections(DynArray<BitVector*>* sets) override;
    bool fillHole(int edge) override;
    void fillHoles(int maximumEdges) override;
    IGrid_EdgeSet* holeEdges() override { return scan_ ? holeEdges_.get() : nullptr; }
    void setHoleEdges(IGrid_EdgeSet* edges) override;
    IGrid_EdgeSet* boundaryEdges() override { return scan_ ? boundaryEdges_.get() : nullptr; }
    void setBoundaryEdges(IGrid_EdgeSet* edges) override;
    void ignoreHole(int edge) override;
    void selectHole(int edge) override;
    bool splitHole(int edge) override;
    bool isInSelectedHole(int edge) override;
    bool fillSection(int edge) override;
    IGrid_EdgeSet* sectionEdges(bool second) override;

    // The points the filler created so far (renumbered with the scan).
    const BitVector& filledPoints() const { return filledPoints_; }

private:
    struct Cell {
        int row;
        int column;
    };
    // Which cells a flood may enter: every one, or those on the positive
    // side of the cut line.
    enum class Side { Any, Positive };

    void searchHoles();
    // The loop through the edge (empty when it is none).
    IterStack<int> loopOf(int edge);
    // The support: the points of the edges grown by `rings` rings.
    BitVector supportOf(const IterStack<int>& edges, int rings);
    // The empty cells of the hole across the edge; false when the flood
    // reaches the grid's border or the start cell is refused.
    bool floodHole(int edge, Side side, std::vector<Cell>& cells);
    // Records the quad corners along the edges and drops the edges from
    // the hole and boundary sets.
    void closeLoop(const IterStack<int>& edges);
    // Fits the patches over the support and makes a pending point per
    // cell (last cell first).
    bool fitAndFill(const BitVector& support, const std::vector<Cell>& cells,
                    const std::vector<GridConstraint>* constraints);
    // Appends the pending points to the scan's arrays, in the order made.
    void appendPending();
    // Renumbering, validity and the new hole search after fills.
    void update();
    // The filling of fillHole without the update.
    bool fillLoop(int edge);
    double cutDistance(int row, int column) const;
    bool cellInGrid(int row, int column) const;
    int cellKey(int row, int column) const;

    IPtr<IGrid_EdgeSet> holeEdges_;
    IPtr<IGrid_EdgeSet> boundaryEdges_;
    IPtr<IGrid_EdgeSet> sectionA_;
    IPtr<IGrid_EdgeSet> sectionB_;
    int selectedEdge_ = 0;
    int splitEdge_ = 0;
    BitVector borderQuads_{10};
    BitVector filledPoints_{10};
    DynArray<BitVector*> extraSelections_{3};
    BitVector* validMask_ = nullptr;
    BitVector* carryA_ = nullptr;
    BitVector* carryB_ = nullptr;
    double cutLine_[3] = {0, 0, 0};  // a, b, h

    // Points made but not yet appended. fillHoles appends the points of all
    // its loops at the end: until the update they are no points of the scan
    // (no data, not valid), so no later loop's flood, support or patch sees
    // them either way, and the grid stays sorted (and its walks cheap) while
    // the loops are filled.
    struct PendingPoint {
        Cell cell;
        NaxVector position;
        double rgb[3];
        bool coloured;
    };
    std::vector<PendingPoint> pending_;
};
