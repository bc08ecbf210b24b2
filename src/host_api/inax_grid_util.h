#pragma once
// INaxGridUtil: the host's helper for one scan's grid, bound to a scan
// before use (one per user, created as the host service "INaxGridUtil").
//
// First form: the operations the grid attributes call; the further ones
// (connected regions, loop tracing, scan axes, interpolation) come with the
// grid algorithms. Slot numbers in brackets.

#include "frame/nax_object.h"
#include "runtime/iter_stack.h"

class BitVector;
class IScan;

class INaxGridUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridUtil";

    // [0] Binds the utility to a scan. `mask` (may be null: the scan's valid
    // points) is the region later operations work on. False for a null scan.
    virtual bool bind(IScan* scan, const BitVector* mask) = 0;
    // [12] Pushes onto `edges` the boundary edges of `region` (null: the
    // bound mask): for every point of the region, in increasing order, and
    // every direction d = 0, 2, 4, 6 (previous row, next column, next row,
    // previous column), the code point * 8 + d when the neighbouring cell
    // holds no point of the region (or lies outside the grid). Answers the
    // number pushed; 0 while unbound.
    virtual int boundaryEdges(IterStack<int>& edges, const BitVector* region) = 0;
    // [15] The viewing direction of a point: the unit vector from the
    // scanner (the scan's centre) to the point; (0, 0, 0) when they
    // coincide or while unbound. False while unbound or for a point outside
    // the scan.
    virtual bool viewDirection(int point, double* out) = 0;
};
