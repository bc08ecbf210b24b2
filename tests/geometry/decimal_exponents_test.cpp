/*
 * Checks the scan that finds the decimal exponents of the first and last significant digits in a
 * number's text, then the power, logarithm and prime helpers. A successful scan writes its three
 * outputs and a refused one leaves them alone, so the tests preset them with values that differ
 * from the expected ones. Texts with no nonzero digit are flagged as zero, and exponents too long
 * for an int are clamped.
 */
#include "geometry/decimal_exponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/powers.h"
#include "geometry/table_prime.h"

namespace {

TEST(DecimalExponentsTest, KnownTexts) {
    struct Case {
        const char* text;
        int high, low;
    };
    // Trailing zeros count only when a point is written: "1200" ends at exponent 2, "1200." at 0.
    // A written exponent shifts both results, so "12.5E-2" gives 1 - 2 = -1 and -1 - 2 = -3. A
    // bare sign as in "1e+" adds 0, and text after the exponent's digits is ignored.
    const Case cases[] = {
        {"123", 2, 0},    {"1200", 3, 2},      {"1200.", 3, 0}, {"0.0012", -3, -4},
        {"-4.5e3", 3, 2}, {"12.5E-2", -1, -3}, {"1e+", 0, 0},   {"0.0150", -2, -3},
        {"1.50", 0, -1},  {"100", 2, 2},       {"100.", 2, 0},  {"1e5x", 5, 5},
        {"+7", 0, 0},     {"007.25", 0, -2},   {".5", -1, -1},  {"5.", 0, 0},
        {"2d3", 3, 3},    {"2D-1", -1, -1},
    };
    for (const Case& c : cases) {
        int high = 99, low = 99, zero = 99;
        ASSERT_TRUE(scanDecimalExponents(c.text, &high, &low, &zero)) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
        EXPECT_EQ(zero, 0) << c.text;
    }
}

TEST(DecimalExponentsTest, ZeroTextsAndRefusals) {
    for (const char* text : {"0", "000", "0.000", "+0", "-0", ".", ".000", "0.0e5", "-0.0"}) {
        int high = 1, low = 1, zero = 0;
        ASSERT_TRUE(scanDecimalExponents(text, &high, &low, &zero)) << text;
        EXPECT_EQ(high, -2147483647) << text;
        EXPECT_EQ(low, kZeroDecimalExponent) << text;
        EXPECT_EQ(zero, 1) << text;
    }
    // Only a digit or a point may follow the leading zeros, so "0e5" is refused.
    const char* const refused[] = {"",   "-",   "+",   "1,5", "abc", "1.5x", "1e",
                                   "3E", "1eX", "0x1", "1 ",  "0e5", nullptr};
    // The limits are narrow: "1e" is refused although "1e+" is accepted, and "1.5x" is refused
    // although "1e5x" passes.
    for (const char* text : refused) {
        int high = 5, low = 6, zero = 7;
        EXPECT_FALSE(scanDecimalExponents(text, &high, &low, &zero)) << (text ? text : "null");
        EXPECT_EQ(high, 5);
        EXPECT_EQ(low, 6);
        EXPECT_EQ(zero, 7);
    }
}

TEST(DecimalExponentsTest, LongExponentsSaturate) {
    struct Case {
        std::string text;
        int high, low;
    };
    // The lower clamp is -2147483646, one above the high value reported for zero, so a tiny number
    // is not confused with zero. In "12e2147483647" the leading digit adds 1 to an exponent
    // already at the int limit, which must clamp and not wrap.
    const Case cases[] = {
        {"1e2147483646", 2147483646, 2147483646},
        {"1e2147483647", 2147483647, 2147483647},
        {"12e2147483647", 2147483647, 2147483647},
        {"1e99999999999999999999999999999", 2147483647, 2147483647},
        {"1e-2147483646", -2147483646, -2147483646},
        {"1.5e-2147483647", -2147483646, -2147483646},
        {"1e-99999999999999999999999999999", -2147483646, -2147483646},
        {"1e" + std::string(400, '9'), 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        int high = 0, low = 0, zero = 9;
        ASSERT_TRUE(scanDecimalExponents(c.text.c_str(), &high, &low, &zero)) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
        EXPECT_EQ(zero, 0);
    }
}

TEST(PowersTest, ThroughExpAndLog) {
    EXPECT_NEAR(pow10(3), 1000.0, 1e-12);
    // Exact equality ties the result to the exponential formula, which need not give exactly 100.
    EXPECT_EQ(pow10(2), std::exp(2 * std::log(10.0)));
    EXPECT_NEAR(pow10(-2), 0.01, 1e-17);
    EXPECT_NEAR(pow2(10), 1024.0, 1e-12);
    EXPECT_NEAR(pow2(0.5), std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(logBase2(1024), 10.0, 1e-15);
    EXPECT_EQ(logBase2(1), 0.0);
}

// The table primes belong to the frame; this checks that geometry sees them.
TEST(PowersTest, TablePrimesAreShared) {
    EXPECT_EQ(nextTablePrime(99), 131u);
    // For a request beyond the table the result is smaller than the argument, so callers cannot
    // assume a prime at least as large as they asked for.
    EXPECT_EQ(nextTablePrime(4294967295u), 2147483659u);
}

}  // namespace
