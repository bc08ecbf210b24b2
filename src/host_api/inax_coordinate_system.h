#pragma once
// INaxCoordinateSystem: a host coordinate-system feature: an origin and a
// right-handed orthonormal frame. Operations in slot order (those the
// module calls).

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxCoordinateSystem : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCoordinateSystem";

    // slot 0
    virtual void setOrigin(const NaxVector& origin) = 0;
    // slot 1: the X direction and a direction in the XY plane.
    virtual void setAxes(const NaxVector& x, const NaxVector& y) = 0;
    // slot 2
    virtual NaxVector origin() const = 0;
    // slots 3 to 5: the unit axes.
    virtual NaxVector xDirection() const = 0;
    virtual NaxVector yDirection() const = 0;
    virtual NaxVector zDirection() const = 0;
};
