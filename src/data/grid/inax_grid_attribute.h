#pragma once
// INaxGridAttribute: one value per point of an ordered scan, kept as one
// byte per point: the range given at construction is quantised to 256
// levels. Indices are 1-based point numbers. The arithmetic operations read
// and write through value and setValue, so every result is quantised again
// into the receiver's range.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IScan;

class INaxGridAttribute : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridAttribute";

    // [0] Attaches a scan (once) and takes its point count; false when a
    // scan is attached already or none is given.
    virtual bool init(IScan* scan, float min, float max) = 0;
    virtual int size() const = 0;  // [1] the point count
    // [2] The value of point i; min for an index outside the points.
    virtual float value(int i) const = 0;
    // [3] Stores the nearest level (halves upwards), clamped to the range.
    virtual void setValue(int i, float v) = 0;
    // [4] Stores the smallest non-zero level.
    virtual void markPoint(int i) = 0;
    // [5] value(i) + other.value(i) for every point; false, with nothing
    // changed, when the sizes differ.
    virtual bool add(const INaxGridAttribute& other) = 0;
    virtual void scale(float factor) = 0;  // [6]
    // [7] As add, with the product.
    virtual bool multiply(const INaxGridAttribute& other) = 0;
    // [8] Every value v becomes lo when lo > v, else min(v, hi).
    virtual void clamp(float lo, float hi) = 0;
    virtual void fill(float v) = 0;  // [9]
    // [10], [11] The attached scan (two accessors of the same pointer).
    virtual IScan* scan() const = 0;
    virtual IScan* attachedScan() const = 0;
    // [12]-[14] Residency of the code pages (the second is the memory
    // manager's release; the name release belongs to the reference count).
    virtual bool pageIn() = 0;
    virtual bool releasePages() = 0;
    virtual bool isResident() const = 0;
};
