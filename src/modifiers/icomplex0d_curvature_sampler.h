#pragma once
// IComplex0D_CurvatureSampler: thins a host point set while favouring
// points in curved regions. setInput ranks the candidates once; each
// setPercentage then keeps the first part of that ranking and excludes the
// rest; restore puts the set back. Made by the interface name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IComplex0D_CurvatureSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_CurvatureSampler";

    // slot 0: Binds an object that answers "IComplex0D" and ranks the
    // candidates (live points of the set; they become the sampler's
    // selection). False when an input is already held, the object is no
    // point set, the candidates are empty or hold no live point, or the
    // ranking was cancelled (nothing changed then).
    virtual bool setInput(INaxUnknown* object, BitVector* candidates) = 0;
    // slot 1: The suggested percentage: the share of candidates that passed
    // the score test, 0..100; -1 before a successful setInput.
    virtual float percentage() = 0;
    // slot 2: Keeps the first trunc(p / 100 x ranked + 0.5) ranked
    // candidates (selected, not excluded) and excludes the rest. Nothing
    // without input.
    virtual void setPercentage(float percent) = 0;
    // slot 3: The exclusion set and the candidates as setInput found them.
    // Nothing without input.
    virtual void restore() = 0;
};
