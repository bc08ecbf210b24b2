/*
 * Scans a decimal text once, left to right, tracking the powers of ten of its first and last
 * non-zero digits without computing the number's value. Integer digits, fraction digits and the
 * exponent each adjust the pair in 64-bit arithmetic, which is clamped to int only when the
 * outputs are written. For "0012.50e3" the pair goes from (1, 0) to (1, -1) and ends as (4, 2).
 */
#include "geometry/decimal_exponents.h"

#include <cstdint>

#include "frame/lum_cstring.h"

namespace {

// Far beyond any int, yet far from overflowing the 64-bit sums below.
constexpr int64_t kExponentCap = int64_t{1} << 40;
constexpr int64_t kLowestResult = -2147483646;
constexpr int64_t kHighestResult = 2147483647;

int64_t capped(int64_t v) {
    if (v > kExponentCap) return kExponentCap;
    if (v < -kExponentCap) return -kExponentCap;
    return v;
}

int toInt(int64_t v) {
    if (v < kLowestResult) v = kLowestResult;
    if (v > kHighestResult) v = kHighestResult;
    return static_cast<int>(v);
}

bool zeroResult(int* high, int* low, int* zero) {
    *high = *low = kZeroDecimalExponent;
    *zero = 1;
    return true;
}

}  // namespace

bool scanDecimalExponents(const char* text, int* high, int* low, int* zero) {
    if (!text) return false;
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    bool skippedZero = false;
    while (*p == '0') {
        ++p;
        skippedZero = true;
    }
    if (*p == '\0') return skippedZero ? zeroResult(high, low, zero) : false;
    if (!lumIsDigit(*p) && *p != '.') return false;

    // Integer part: its first digit is not 0, so it fixes the leading power.
    int64_t hi = -1, lo = 0;
    int64_t digits = 0, lastNonZero = -1;
    for (; lumIsDigit(*p); ++p) {
        if (*p != '0') lastNonZero = digits;
        digits = capped(digits + 1);
    }
    // Without integer digits hi stays -1, which marks that no significant digit has been seen yet.
    // "1200" has 4 digits and its last non-zero one at index 1, so hi = 3 and lo = 2.
    hi = capped(hi + digits);
    if (lastNonZero >= 0) lo = digits - 1 - lastNonZero;

    if (*p == '.') {
        ++p;
        bool significant = hi >= 0;
        lo = 0;
        for (int64_t e = -1; lumIsDigit(*p); ++p, e = capped(e - 1)) {
            if (*p == '0') continue;
            lo = e;
            if (!significant) {
                hi = e;
                significant = true;
            }
        }
    }
    // A non-zero fraction digit would have made lo negative, so this pair means that no non-zero
    // digit was found.
    if (hi < 0 && lo == 0) return zeroResult(high, low, zero);

    if (*p != '\0') {
        if (*p != 'D' && *p != 'E' && *p != 'd' && *p != 'e') return false;
        ++p;
        int64_t sign = 1;
        if (*p == '-' || *p == '+') {
            sign = *p == '-' ? -1 : 1;
            ++p;
        } else if (!lumIsDigit(*p)) {
            return false;
        }
        // As many digits as there are; a long exponent saturates.
        int64_t v = 0;
        // The cap applies after every digit, so v * 10 + 9 stays near 1.1e13 at most.
        for (; lumIsDigit(*p); ++p)
            v = capped(v * 10 + (*p - '0'));
        hi += sign * v;
        lo += sign * v;
    }
    *high = toInt(hi);
    *low = toInt(lo);
    *zero = 0;
    return true;
}
