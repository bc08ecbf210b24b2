#pragma once
// INaxTargetPoint: a host target point: a contact point on a surface (its
// position through INaxPoint, which the same object answers), the surface
// normal and the contact diameter. Operations in slot order (those the
// module calls).

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxTargetPoint : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTargetPoint";

    // slot 0
    virtual void setNormal(const NaxVector& normal) = 0;
    // slot 1
    virtual void setDiameter(double diameter) = 0;
};
