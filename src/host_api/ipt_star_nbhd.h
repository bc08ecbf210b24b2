#pragma once
// IPtStarNbhd: the star of a point, the ring of neighbours around it that a
// triangle fan over the local surface connects to it. A point neighbourhood's
// fitter (IPtNbhd::companion) answers "IPtStarNbhd". Radii are octree integer
// units, like the radii of IOctree::newPointNeighbourhood; numbers follow the
// rules of IPtList.
//
// First used by later algorithms: until the star is built the host reports
// the assertion "not implemented" and answers the failure value each
// operation names.
//
// Operations in slot order.

#include "frame/nax_object.h"

template <class T>
class IterStack;

class IPtStarNbhd : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPtStarNbhd";

    // slot 0: Builds the star of `point` from the neighbours between the
    // inner and the outer radius, with at most `limit` as the longest edge.
    // 0 when there is no star (the failure value).
    virtual int build(int point, double innerRadius, double outerRadius, int flag,
                      double limit) = 0;
    // slot 1: Empties `fan` and fills it with the star's triangles in ring
    // order, three point numbers per triangle (triangle t at entries
    // 3t - 2 .. 3t); answers the number of triangles, 0 on failure.
    virtual int fillFan(IterStack<int>* fan, int flag) = 0;
    // slot 2: The number of points of the star (0 when none is built).
    virtual int count() const = 0;
    // slot 3: Point j (1..count()) of the star; 0 outside.
    virtual int member(int j) const = 0;
};
