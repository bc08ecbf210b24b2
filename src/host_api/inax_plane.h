#pragma once
// INaxPlane: a host plane feature: the plane and the rectangle it is shown
// with. Operations in slot order (those the module calls).

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxPlane : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPlane";

    // slot 0: the plane through `point` with `normal` (not necessarily of
    // unit length), `direction` an in-plane direction for its display;
    // the module passes 0 for both values that follow.
    virtual void setFromPointNormal(const NaxVector& point, const NaxVector& normal,
                                    const NaxVector& direction, double value1, double value2) = 0;
    // slot 1: the plane of three corners of its rectangle: corner 0, its
    // neighbour corner 1 and the corner 3 on corner 0's other side.
    virtual void setFromCorners(const NaxVector& corner0, const NaxVector& corner1,
                                const NaxVector& corner3) = 0;
    // slot 2: a point of the plane.
    virtual NaxVector point() const = 0;
    // slot 3: the unit normal.
    virtual NaxVector normal() const = 0;
};
