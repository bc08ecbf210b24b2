#pragma once
// INaxPointSetInterface: the points a region handler made by
// "IPointRegionHandler" was given (queried from it), as a fitter reads them.
// Point numbers are 1-based.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class INaxPointSetInterface : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPointSetInterface";

    // slot 0: The number of points of the point source (0 without one).
    virtual int pointCount() const = 0;
    // slot 1: The position of point i into xyz; false outside 1..pointCount()
    // and for a point of the mask (left out).
    virtual bool position(int i, double* xyz) const = 0;
    // slot 2: The normal of point i into xyz; false when the handler has no
    // usable normals or i is outside or masked.
    virtual bool normal(int i, double* xyz) const = 0;
    // slot 3: The members of region k (null outside 1..the region count).
    virtual const BitVector* regionMembers(int k) const = 0;
};
