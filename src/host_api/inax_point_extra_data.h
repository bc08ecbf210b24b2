#pragma once
// INaxPointExtraData: the extra per-point object of a host point object
// (INaxPoints::extraData): one number per point (an intensity, a quality,
// a label), indexed like the points (1-based). What the numbers mean is the
// host's; the module only saves, exchanges and renumbers them with the
// points.
//
// The object is reference counted; the point object holds its extra data
// with one reference. Undo items keep a clone and exchange it with the
// object's (INaxPoints::exchangeExtraData).
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class INaxPointExtraData : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPointExtraData";

    // slot 0: A new object with the same values, reference count 0; the
    // caller adds the first reference.
    virtual INaxPointExtraData* clone() const = 0;
    // slot 1: The number of points that carry a value.
    virtual int pointCount() const = 0;
    // slot 2: Values for points 1..n afterwards; new points get 0, points
    // above n are dropped.
    virtual void resize(int n) = 0;
    // slot 3: The value of point i; 0 outside 1..pointCount().
    virtual double value(int i) const = 0;
    // slot 4: Stores the value of point i, growing to hold i (i >= 1;
    // nothing for i < 1).
    virtual void setValue(int i, double v) = 0;
    // slot 5: Keeps the values of the points whose bit is set, in order: the
    // k-th kept point's value becomes the value of point k.
    virtual void keep(const BitVector& kept) = 0;
};
