#pragma once
// Complex0D_RefPointSampler: chooses n reference points of a host point
// set. It looks at an evenly spread subset of about 8 n live points, weights
// each with more than 4 neighbours (about 60 neighbours' radius) by the
// host fitter's score (0..1) times u^2, u uniform in 0.1..1, and keeps the
// n heaviest. The generator is seeded with the point count on every run, so
// the same set gives the same choice. Each sample adds to the result, which
// is never cleared. Registered as "Complex0D_RefPointSampler".

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_ref_point_sampler.h"
#include "runtime/bit_vector.h"

class Complex0D_RefPointSampler : public Complex0D_Modifier,
                                  public virtual IComplex0D_RefPointSampler {
public:
    static constexpr const char kClassName[] = "Complex0D_RefPointSampler";

    Complex0D_RefPointSampler() = default;
    ~Complex0D_RefPointSampler() override;

    // Answers "Complex0D_RefPointSampler", "IComplex0D_RefPointSampler",
    // then the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Also the base's writable setInput.
    bool setInput(INaxUnknown* object) override;
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    void sample(int n) override;
    BitVector* result() override;

private:
    BitVector result_{10};
};
