#pragma once
// Exact rescaling of badly scaled input. The decompositions square and
// multiply elements (shifts, rotation norms), which overflows near 1e150 and
// loses digits to underflow near 1e-150. Multiplying by a power of two is
// exact and commutes with every rounding step, so a matrix brought near 1
// gives exactly the scaled results of the original wherever the original
// itself stays clear of overflow and underflow; those matrices (largest
// element within [2^-64, 2^64]) are left alone.

#include <cmath>

// The power of two that brings `largest` (a largest absolute element) into
// [0.5, 1), or 1 when it already lies within [2^-64, 2^64], is 0 or is not
// a number.
inline double exactScaleFor(double largest) {
    if (largest >= 0x1p-64 && largest <= 0x1p64) return 1.0;
    if (!(largest > 0.0) || !std::isfinite(largest)) return 1.0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    return std::ldexp(1.0, -exponent);
}
