#pragma once
// IComplex0D_UniformSampler: thins a point set to at most one point per cell
// of a regular cubic grid (the "Grid Sample" request). Operations in slot
// order.

#include "frame/nax_object.h"

class BitVector;

class IComplex0D_UniformSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_UniformSampler";

    // slot 0: The point set (an object answering "IComplex0D") and the
    // candidates, the points that may be removed. False when an input is
    // already held or the object is no point set.
    virtual bool setInput(INaxUnknown* object, BitVector* candidates) = 0;
    // slot 1: Samples with the cell edge given as a fraction of the largest
    // side of the live points' bounding box. True when done; false when
    // refused or cancelled.
    virtual bool sample(double spacing) = 0;
};
