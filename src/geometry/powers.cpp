/*
 * Change of base over the natural log and exp; logBase2 of zero is minus infinity.
 */
#include "geometry/powers.h"

#include <cmath>
#include <numbers>

double logBase2(double x) {
    return std::log(x) / std::numbers::ln2;
}

double pow2(double x) {
    return std::exp(x * std::numbers::ln2);
}

double pow10(double x) {
    return std::exp(x * std::numbers::ln10);
}
