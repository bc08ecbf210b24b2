#pragma once
// Exact rescaling of badly scaled input. The decompositions square and
// multiply elements (shifts, rotation norms), which overflows near 1e150 and
// loses digits to underflow near 1e-150. Multiplying by a power of two is
// exact and commutes with every rounding step, so a matrix brought near 1
// gives exactly the scaled results of the original wherever the original
// itself stays clear of overflow and underflow; those matrices (largest
// element within [2^-64, 2^64]) are left alone.

#include <cmath>

#include "geometry/matrix.h"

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

// Copies a into out (same shape) and scales the copy exactly when its
// largest element asks for it; returns the factor applied (1 for none).
inline double copyWithExactScale(const Matrix& a, Matrix& out) {
    double largest = 0.0;
    for (int i = 0; i < a.m(); ++i) {
        for (int j = 0; j < a.n(); ++j) {
            out[i][j] = a[i][j];
            const double x = std::fabs(a[i][j]);
            if (x > largest) largest = x;
        }
    }
    const double scale = exactScaleFor(largest);
    if (scale != 1.0) out.scale(scale);
    return scale;
}
