#pragma once
// IPointGridSubdivider: refines a host scan's grid and carries its further
// point sets onto the fine grid (PointGridSubdivider). Made by the
// interface name "IPointGridSubdivider". Operations in slot order.

#include "frame/nax_object.h"

class IPointGridSubdivider : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSubdivider";

    // slot 0: Binds the object's scan and records the undo step. False for
    // null, an object that is no scan or has no data, or a tool already
    // attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Refines the grid; nothing when not attached. (Also `refine`.)
    virtual void subdivide() = 0;
};
