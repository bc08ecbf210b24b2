#pragma once
// IPtStarNbhd: the star of a point, the ring of neighbours around it that a
// triangle fan over the local surface connects to it. A point neighbourhood's
// fitter (IPtNbhd::companion) answers "IPtStarNbhd". Radii are octree integer
// units, like the radii of IOctree::newPointNeighbourhood; numbers follow the
// rules of IPtList.
//
// The star of point p: the neighbours within the inner radius are projected
// onto the least-squares plane fitted to them and p; the ring is p's Delaunay
// ring among the projections (each neighbour q for which some circle through
// p and q holds no other projected neighbour), in angular order about the
// plane's normal, less the ring points farther than `limit` (model units)
// from p. When the ring leaves an angular gap wider than pi (p on a border,
// too few neighbours), the search runs once more at the outer radius; a ring
// still open, or of fewer than 3 points, is no star. A hexagonal lattice
// gives an interior point a star of 6.
//
// Operations in slot order.

#include "data/points/point_types.h"
#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class IPtStarNbhd : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPtStarNbhd";

    // slot 0: Builds the star of `point` (see above) from the neighbours
    // within the inner radius, else within the outer one; `flag` is reserved
    // (pass 0). Answers the ring's count, 0 when there is no star.
    virtual int build(int point, double innerRadius, double outerRadius, int flag,
                      double limit) = 0;
    // slot 1: Empties `fan` and fills it with the star's closed fan in ring
    // order, triangle t (1-based) at entry t: (point, q_t, q_t+1), the last
    // one closing back to q_1; answers the number of triangles (the ring's
    // count), 0 without a star. `flag` is reserved (pass 1).
    virtual int fillFan(NaxMM::Array<IntPoint>* fan, int flag) = 0;
    // slot 2: The number of points of the star (0 when none is built).
    virtual int count() const = 0;
    // slot 3: Point j (1..count()) of the star; 0 outside.
    virtual int member(int j) const = 0;
    // slot 4: The border value of the point of the last build, built or not:
    // the widest angle between consecutive neighbours of the last search
    // (all of them, projected onto the plane fitted to them and the point,
    // in angular order about its normal) divided by pi. About 0 inside a
    // surface, 1 or more on a border; 2 with fewer than 2 neighbours, 0
    // before any build.
    virtual double value() const = 0;
};
