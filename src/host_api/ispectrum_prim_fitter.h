#pragma once
// ISpectrumPrimFitter: the host's primitive fitter over a point array, a
// service looked up by name. Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IRealPArray;
class Plane;

class ISpectrumPrimFitter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ISpectrumPrimFitter";

    // slot 0: The least-squares plane of the points of `points` that
    // `subset` holds (all points for null) into `out`: through their
    // centroid, across the direction in which they spread least (unit
    // normal). a to d are 0 from the commands. False, `out` untouched, for
    // fewer than three points.
    virtual bool fitPlane(Plane& out, IRealPArray* points, const BitVector* subset, int a, int b,
                          int c, int d) = 0;
};
