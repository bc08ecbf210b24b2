#pragma once
// IComplex0D_CreaseCalculator: how irregularly the surface normals of a
// point set turn around its points, as one angle in radians (0 on smooth
// surfaces and clean creases, growing with noise). Made by the interface
// name "IComplex0D_CreaseCalculator", or built directly.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IComplex0D;

class IComplex0D_CreaseCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_CreaseCalculator";

    // slot 0: Binds the point set, read only; true.
    virtual bool setInput(const IComplex0D* input) = 0;
    // slot 1: The points sampled are those of the working set in the
    // selection; false without input.
    virtual bool setSelection(const BitVector* selection) = 0;
    // slot 2: The mean crease measure over about k sampled points; 0 without
    // input or without any point that has a star.
    virtual double compute(int k) = 0;
};
