#pragma once
// INaxLine: a host line feature given by two end points. Operations in slot
// order (those the module calls).

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxLine : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxLine";

    // slot 0: the two ends; the module passes 0 and 0.0 for the values that
    // follow.
    virtual void setEnds(const NaxVector& end0, const NaxVector& end1, int mode, double value) = 0;
    // slot 1: end 0.
    virtual NaxVector start() const = 0;
    // slot 2: end 1 - end 0, not normalised.
    virtual NaxVector direction() const = 0;
};
