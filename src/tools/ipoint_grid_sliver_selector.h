#pragma once
// IPointGridSliverSelector: selects points of a host scan by a threshold on
// the grid sliver measure (PointGridSliverSelector over Grid_SliverSelector). Made
// by the interface name "IPointGridSliverSelector". Operations in slot order.

#include "frame/nax_object.h"

class IPointGridSliverSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSliverSelector";

    // slot 0: Binds the object's scan and the selector, which measures the
    // scan's selection (writing into it later). False for null, an object
    // that is no scan or has no data, a tool already attached, or when the
    // host makes no selector.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Selects by the threshold; the scan is told (1, 0, null).
    virtual void select(double threshold) = 0;
    // slot 2: Nothing.
    virtual void reserved() = 0;
    // slot 3: The selection the selector was bound with comes back.
    virtual void revert() = 0;
    // slot 4: The selector's measure of the scan (see the class).
    virtual double threshold() = 0;
};
