#pragma once
// IComplex0D_NoiseCalculator: estimates the noise level of a point set as
// one number. Made by the interface name "IComplex0D_NoiseCalculator".
// Operations in slot order.

#include "frame/nax_object.h"

class IComplex0D_NoiseCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_NoiseCalculator";

    // slot 0: Binds the object answering "IComplex0D". False when an input
    // is already bound, for null, or for an object that is no point set.
    virtual bool setInput(INaxUnknown* object) = 0;
    // slot 1: The mean distance of sampled live points from the plane of
    // their neighbourhood, over about k samples; 0 without input, without
    // live points, for k <= 0 or when no sample gave a value.
    virtual double compute(int k) = 0;
};
