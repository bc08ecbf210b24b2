#pragma once
// INaxGridUtil: the host's helper for one scan's grid, bound to a scan
// before use (one per user, created as the host service "INaxGridUtil").
// Operations in slot order (slot numbers in brackets; the host's list has
// operations between them that nothing here calls).
//
// Regions and loops. A region is a set of points; two points are
// neighbours when their cells share a side (4-connected). The boundary
// edges of a region are the sides of its points' cells towards a cell that
// holds no point of the region (or lies outside the grid), each as the
// even code point * 8 + 2 * side (sides 0 to 3: previous row, next column,
// next row, previous column; see iscan.h). A loop is the closed sequence of
// boundary edges met when walking around a region with the region always on
// the same side (clockwise around each cell as rows go down the screen):
// after the side of a cell the walk goes on with the next side of the same
// cell when the cell ahead is not in the region, else with the side of the
// diagonal cell when that one is in the region, else with the same side of
// the cell ahead. Regions touching only at a corner are thus apart, and the
// cells outside touching at a corner are together. With points numbered row
// by row, only the loop around a hole has its highest code in direction 0
// (its highest point lies below the hole); an outer loop's highest code
// lies on the last row of its region, in direction 2, 4 or 6.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"
#include "runtime/iter_stack.h"

class BitVector;
class IGrid_EdgeSet;
class IScan;

class INaxGridUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridUtil";

    // [0] Binds the utility to a scan. `mask` (may be null: the scan's valid
    // points) is the region later operations work on; it is read, not
    // copied. False for a null scan. (Also `setScan`, with 0 for no mask.)
    virtual bool bind(IScan* scan, const BitVector* mask) = 0;
    // [12] Pushes onto `edges` the boundary edges of `region` (null: the
    // bound mask): for every point of the region, in increasing order, and
    // every direction d = 0, 2, 4, 6, the code point * 8 + d when the
    // neighbouring cell holds no point of the region (or lies outside the
    // grid). Answers the number pushed; 0 while unbound.
    virtual int boundaryEdges(IterStack<int>& edges, const BitVector* region) = 0;
    // [13] The same edges added to an edge set; answers the number added.
    virtual int boundaryEdges(IGrid_EdgeSet& edges, const BitVector* region) = 0;
    // [14] Clears `loop` and pushes the loop of boundary edges of the bound
    // mask that passes through `edge`, starting with it (its even form: an
    // odd code stands for the same side); answers its length. Empty (0) for
    // a code that is no boundary edge of the mask, and while unbound.
    virtual int traceLoop(int edge, IterStack<int>& loop) = 0;
    // [15] The viewing direction of a point: the unit vector from the
    // scanner (the scan's centre) to the point (for a scan along one direction,
    // that direction); (0, 0, 0) when they
    // coincide or while unbound. False while unbound or for a point outside
    // the scan.
    virtual bool viewDirection(int point, double* out) = 0;
    // [16] `region` := the points of `within` connected to `seed` through
    // points of `within`; empty when the seed is not a member. Answers the
    // number of points; 0 while unbound.
    virtual int connectedRegion(int seed, const BitVector& within, BitVector& region) = 0;
    // [17] The same within the bound mask.
    virtual int regionInMask(int seed, BitVector& region) = 0;
    // [18] The grid's axes over the bound mask: the mean difference between
    // the points of two cells one column apart (next column minus point),
    // and one row apart. Zero vectors where no pair exists; false while
    // unbound.
    virtual bool scanAxes(NaxVector& columnAxis, NaxVector& rowAxis) = 0;
    // [19] Rewrites a set of points in place: with flag 0 it keeps the
    // members that are valid points of the scan (a selection cleaned of
    // the points that left it or that no algorithm works on). Nothing
    // while unbound.
    virtual void rewriteSet(BitVector& set, int flag) = 0;
    // [20] The surface position at a fractional grid place: bilinear over
    // the grid quad that holds it (corners at rows floor(row) and one more,
    // columns floor(column) and one more; the fractions weigh them). A
    // corner without a point of the bound mask drops out and the present
    // corners' weights are renormalised. False, `out` zero, when no present
    // corner carries weight, and while unbound.
    virtual bool positionAt(double row, double column, NaxVector& out) = 0;
    // [21] The colour (red, green, blue in 0..1) at a fractional grid place,
    // weighed as positionAt; false, `rgb` zero, also when the scan's points
    // have no colours.
    virtual bool colourAt(double row, double column, float* rgb) = 0;
    // [22] The scan's direction: the normalised mean of the valid points'
    // viewing directions (IScan::viewDirection at their cells); the zero
    // vector when they cancel out, there is none, or while unbound.
    virtual NaxVector scanDirection() = 0;
    // [23] The grid's axes as scanAxes measures them over the bound mask,
    // row step first: `rowAxis` one row apart, `columnAxis` one column
    // apart. False while unbound.
    virtual bool gridAxes(NaxVector& rowAxis, NaxVector& columnAxis) = 0;
};
