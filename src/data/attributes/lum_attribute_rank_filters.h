#pragma once
// The attribute filters that work on the distribution of the set values:
// clamping at quantiles, histogram equalisation and rank linearisation.

#include "data/arrays/sorting.h"
#include "data/attributes/lum_attribute_filter.h"
#include "runtime/nax_mm_int_array.h"

// Clamps the set values to the values of two ranks among them: rank
// trunc((m - 1) lowFraction) below and trunc((m - 1) (1 - highFraction))
// above (0-based, m set values).
class LumAttributeClamper : public LumAttributeFilter {
public:
    LumAttributeClamper(double lowFraction, double highFraction)
        : lowFraction_(lowFraction), highFraction_(highFraction) {}
    void apply(INaxAttribute* attribute) override;

private:
    double lowFraction_;
    double highFraction_;
};

// Spreads the set values over [min, max] by their cumulative distribution:
// a histogram of binCount bins, linear within each bin.
class LumAttributeEqualizer : public LumAttributeFilter {
public:
    // At least one bin.
    explicit LumAttributeEqualizer(int binCount) : binCount_(binCount < 1 ? 1 : binCount) {}
    void apply(INaxAttribute* attribute) override;

private:
    int binCount_;
};

// Keeps the order of the set values but makes them equally spaced from low
// (the smallest) to high (the largest); a single set value becomes low.
class LumAttributeLinearizer : public LumAttributeFilter {
public:
    // Orders two point indices by their values: the sign of value(a) -
    // value(b).
    class Compare : public QuickSort_Compare {
    public:
        explicit Compare(INaxAttribute* attribute) : attribute_(attribute) {}
        int compare(int a, int b) override;

    private:
        INaxAttribute* attribute_;
    };

    LumAttributeLinearizer(double low, double high) : low_(low), high_(high) {}
    LumAttributeLinearizer(const LumAttributeLinearizer&) = delete;
    LumAttributeLinearizer& operator=(const LumAttributeLinearizer&) = delete;
    ~LumAttributeLinearizer() override;
    void apply(INaxAttribute* attribute) override;

private:
    double low_;
    double high_;
    NaxMM::IntArray* order_ = nullptr;  // the set indices, only during apply
};
