#pragma once
// The value filters of per-point attributes (see LumAttributeFilter):
// adding or multiplying another attribute, a function per value, mapping
// onto a range linearly, and printing.

#include <iosfwd>

#include "data/attributes/lum_attribute_filter.h"

class LumAttribute;

// value(i) += other.value(i) for every selected i, set or not.
class LumAttributeAdder : public LumAttributeFilter {
public:
    explicit LumAttributeAdder(LumAttribute* other) : other_(other) {}
    void apply(INaxAttribute* attribute) override;

private:
    LumAttribute* other_;  // not owned
};

// value(i) *= other.value(i) for every selected i, set or not.
class LumAttributeMultiplier : public LumAttributeFilter {
public:
    explicit LumAttributeMultiplier(LumAttribute* other) : other_(other) {}
    void apply(INaxAttribute* attribute) override;

private:
    LumAttribute* other_;  // not owned
};

// value(i) := low + r (high - low) for every set i, r = (value - min) /
// (max - min) over the set values, 0.5 when they are all equal.
class LumAttributeNormalizer : public LumAttributeFilter {
public:
    LumAttributeNormalizer(double low, double high) : low_(low), high_(high) {}
    void apply(INaxAttribute* attribute) override;

private:
    double low_;
    double high_;
};

// value(i) := function(value(i)) for every set i.
class LumAttributeFunction : public LumAttributeFilter {
public:
    using Function = double (*)(float);
    explicit LumAttributeFunction(Function function) : function_(function) {}
    void apply(INaxAttribute* attribute) override;

private:
    Function function_;
};

// Prints the size, the number of set values and every set value, one line
// each:
//   attribute size: <n>
//    attributes set: <m>
//     val[<i>] = <value>
class LumAttributePrinter : public LumAttributeFilter {
public:
    explicit LumAttributePrinter(std::ostream* stream) : stream_(stream) {}
    void apply(INaxAttribute* attribute) override;

private:
    std::ostream* stream_;  // not owned
};
