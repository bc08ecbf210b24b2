#pragma once
// IRegionFitter: fits surfaces to sets of a region handler's points, made
// new by the interface name "IRegionFitter" (the caller owns it).
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"
#include "runtime/inax_dsr_set.h"

class INaxPointSetInterface;

class IRegionFitter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IRegionFitter";

    // slot 0: The points the fits read (kept, not owned; null unbinds).
    virtual void bind(INaxPointSetInterface* points) = 0;
    // slot 1: The least-squares cone through the members of `set` (the
    // geometric distances to the cone's surface, both nappes, summed in
    // squares). `refine` non-zero: the algebraic start is refined by
    // Levenberg-Marquardt steps. `orient` non-zero: the axis points from the
    // apex towards the members (most of them lie on that side); zero: either
    // sign. A half angle
    // (degrees) below `minDegrees` or above `maxDegrees` fails; a negative
    // bound leaves that side open.
    // Out: the apex, the unit axis, the half angle in radians (0 < angle <
    // pi / 2) and the root mean square distance. Answers 0 on success; -1
    // without bound points or with fewer than 6 members, -2 when no cone
    // fits (a plane, a cylinder, a degenerate set), -3 outside the bounds.
    // The outputs are left alone on failure.
    virtual int fitCone(INaxDSRSet<int>* set, int refine, int orient, double minDegrees,
                        double maxDegrees, NaxVector& apex, NaxVector& axis, double& halfAngle,
                        double& rms) = 0;
};
