#pragma once
// IComplex0D_RefPointSampler: chooses reference points of a host point set,
// preferring points whose neighbourhood the host's fitter scores high.
// Made by the interface name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IComplex0D_RefPointSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_RefPointSampler";

    // slot 0: Binds an object that answers "IComplex0D"; false when an
    // input is already held or the object is no point set.
    virtual bool setInput(INaxUnknown* object) = 0;
    // slot 1: Adds up to n reference points to the result (fewer when fewer
    // points can be scored). Nothing without input.
    virtual void sample(int n) = 0;
    // slot 2: The points chosen so far; the shared empty set without input.
    virtual BitVector* result() = 0;
};
