#pragma once
// INaxTargetLine: a host target line: a line contact along an axis (its
// ends through INaxLine, which the same object answers) with a contact
// direction, a diameter, a length and a host setting. Operations in slot
// order (those the module calls).

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxTargetLine : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTargetLine";

    // slot 0
    virtual void setAxisPoint(const NaxVector& point) = 0;
    // slot 1
    virtual void setContactDirection(const NaxVector& direction) = 0;
    // slot 2
    virtual void setDiameter(double diameter) = 0;
    // slot 3
    virtual void setLength(double length) = 0;
    // slot 4
    virtual void setSetting(int setting) = 0;
};
