#pragma once
// IComplex0D_Perturber: moves a whole point set by a small rigid motion
// whose direction is random but fixed per point set (seeded with the point
// count) and whose amount is one parameter, writing the moved points into a
// separate array. Made by the interface name "IComplex0D_Perturber".
// Operations in slot order.

#include "frame/nax_object.h"

class RealPArray;

class IComplex0D_Perturber : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_Perturber";

    // slot 0: Binds the object answering "IComplex0D" and the array that
    // receives the moved points (kept; it must outlive the perturber), and
    // draws the motion. False when an input is already bound or the object
    // is no point set.
    virtual bool setInput(INaxUnknown* object, RealPArray* output) = 0;
    // slot 1: Writes point i of the input, rotated by 2t radians about the
    // random axis through the points' centroid and shifted by t times the
    // random shift, as point i of the output. Nothing without input.
    virtual void apply(double t) = 0;
};
