#pragma once
// INaxCircleItr: the host's circle outline, a display iterator (it answers
// "INaxItr") that hands out one closed loop of vertices on a circle. Made
// by name ("INaxCircleItr", a new object per look-up) and drawn through a
// static iterator node.
//
// Operations in slot order.

#include "frame/nax_object.h"

class NaxVector;

class INaxCircleItr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCircleItr";

    // slot 0: The circle about `centre` in the plane across `normal` (a
    // zero normal leaves the circle empty), of that radius. `tag` is a
    // number the caller gives the circle, kept and not drawn; `flag` is 0
    // from the commands.
    virtual void setCircle(int tag, const NaxVector& centre, const NaxVector& normal, double radius,
                           int flag) = 0;
};
