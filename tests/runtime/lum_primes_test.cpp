/*
 * Tests nextPrime with a table of edge cases, isPrime against a simple trial division, and the
 * division counters by their change around one call.
 */
#include "runtime/lum_primes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

bool slowIsPrime(int n) {
    // Numbers up to 2 must count as prime here too, or the comparison from -3 upwards would fail.
    if (n <= 2) return true;  // the convention of isPrime for small numbers
    // The product needs the wider type: for 2147483647 the loop ends at d = 46341, whose square
    // exceeds int.
    for (int d = 2; static_cast<long long>(d) * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

// The result is strictly greater than n, so 3 gives 5, except that INT_MAX is returned for itself.
TEST(LumPrimesTest, NextPrime) {
    const struct {
        int n;
        int expected;
    } cases[] = {{99, 101},         {10, 11}, {1, 2},   {2, 3},       {0, 2},
                 {-7, 2},           {3, 5},   {48, 53}, {1368, 1373}, {INT_MAX - 1, INT_MAX},
                 {INT_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPrime(c.n), c.expected) << c.n;
}

TEST(LumPrimesTest, IsPrimeAgreesWithTrialDivision) {
    const int known[] = {49, 47, 121, 961, 1369, 7919, 3599, 2147483647};
    EXPECT_FALSE(isPrime(49));
    EXPECT_TRUE(isPrime(47));
    EXPECT_TRUE(isPrime(0));
    EXPECT_TRUE(isPrime(1));
    EXPECT_TRUE(isPrime(-9));
    for (int n : known)
        EXPECT_EQ(isPrime(n), slowIsPrime(n)) << n;
    for (int n = -3; n < 40000; ++n)
        ASSERT_EQ(isPrime(n), slowIsPrime(n)) << n;
}

TEST(LumPrimesTest, StatisticsCountCallsAndDivisions) {
    const struct {
        int n;
        int divisions;
    } cases[] = {
        {2, 0},    // no division at all
        {8, 1},    // even
        {3, 1},    // odd, below 4
        {9, 2},    // divisible by 3
        {5, 2},    // below 6
        {25, 3},   // divisible by 5
        {47, 3},   // prime before the wheel
        {49, 4},   // the wheel's first divisor, 7
        {53, 11},  // one whole round of eight
    };
    for (const auto& c : cases) {
        // The counters accumulate across calls, so only differences are compared.
        const PrimeStatistics before = primeStatistics();
        isPrime(c.n);
        const PrimeStatistics after = primeStatistics();
        EXPECT_EQ(after.calls - before.calls, 1) << c.n;
        EXPECT_EQ(after.divisions - before.divisions, c.divisions) << c.n;
    }
}

}  // namespace
