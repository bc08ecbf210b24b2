#pragma once
// IComplex0D_CurvatureCalculator: one curvature value per live point of a
// host point set, in 0..1 (0 on a plane, 1 where a principal curvature
// reaches 1 per model unit). Made by the class name
// "Complex0D_CurvatureCalculator" or the interface name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IComplex0D_CurvatureCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_CurvatureCalculator";

    // slot 0: Binds an object that answers "IComplex0D"; false when an
    // input is already held or the object is no point set.
    virtual bool setInput(INaxUnknown* object) = 0;
    // slot 1: Computes every live point's value at neighbourhood scale
    // 0..3 (about 10, 20, 30 and 40 neighbours; below 0 acts as 0, above 3
    // as 3). Nothing without input; when the user cancels (asked before and
    // after the pass) every value stays as it was.
    virtual void compute(int scale) = 0;
    // slot 2: The value of point `point`; 0 before compute, for excluded
    // points and past the end.
    virtual float curvature(int point) = 0;
};
