#pragma once
// IScanLine_Interpolator: fills the gaps inside the scan lines of a point
// set with evenly spaced points and answers the result as a new point array
// and a new scan-line array. Made by the interface name
// "IScanLine_Interpolator". Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class FloatPArray;
class NaxScanLineArray;

class IScanLine_Interpolator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScanLine_Interpolator";

    // slot 0: Binds the point set (an object answering "IComplex0D"); false
    // when one is bound already or the object is none.
    virtual bool setPoints(INaxUnknown* object) = 0;
    // slot 1: New results (those not taken are replaced): every line of at
    // least two points with a gap of length d, step < d <= maxGap, filled
    // by floor(d / step) evenly spaced points (a d equal to the step within
    // the rounding of float positions counts as the step). The positions
    // are relative to resultOrigin. False, nothing made, without
    // a point set or scan lines, for a step or maxGap that is not finite or
    // a step <= 0, or when a line would get more than 65535 points.
    virtual bool interpolate(double step, double maxGap) = 0;
    // slots 2, 3: The point array and the scan-line array made; the caller
    // then owns them (one reference), the interpolator forgets them. Null
    // without a bound point set or a result.
    virtual FloatPArray* takeFirstResult() = 0;
    virtual NaxScanLineArray* takeSecondResult() = 0;
    // slot 4: The point the positions of the last interpolate's first
    // result are relative to (the local origin of the bound set's live
    // points, data/points/local_origin.h; add it back to have them in the
    // data's coordinates), also
    // after the result was taken; zero before any result.
    virtual NaxVector resultOrigin() const = 0;
};
