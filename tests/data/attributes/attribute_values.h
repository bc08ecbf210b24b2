#pragma once
// An attribute's values as a list, and U for the unset value, so that the
// attribute tests can spell expected values as tables.

#include <vector>

#include "data/attributes/lum_attribute.h"

inline constexpr float U = LumAttribute::kUnset;

// The values at indices 1..size.
inline std::vector<float> valuesOf(const LumAttribute& a) {
    std::vector<float> out;
    for (int i = 1; i <= a.size(); ++i)
        out.push_back(a.value(i));
    return out;
}
