#pragma once
// Complex0D_NoiseCalculator: the noise level of a host point set: the mean,
// over a random sample of k live points (k at most the live count), of each
// sample's distance from the principal-component plane of its neighbourhood
// of about 60 points (the host fitter's INbhd::valueAt). On points with
// normal noise of standard deviation s across a surface this is about
// s sqrt(2 / pi), the mean absolute deviation.
//
// The sample: at most 4k draws of a position q moved on by a random step
// below n (wrapping past n), then the first live point after it (or the
// first live point); a point may come more than once. Draws whose value is
// 0 (no fit) do not count; the walk ends once k values counted. The
// generator is seeded with the point count, so repeated calls on the same
// points agree. Registered as "Complex0D_NoiseCalculator"; runs on the
// caller's thread and reports no progress.

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_noise_calculator.h"

class Complex0D_NoiseCalculator : public Complex0D_Modifier,
                                  public virtual IComplex0D_NoiseCalculator {
public:
    static constexpr const char kClassName[] = "Complex0D_NoiseCalculator";

    Complex0D_NoiseCalculator() = default;
    ~Complex0D_NoiseCalculator() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(INaxUnknown* object) override;
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    double compute(int k) override;
};
