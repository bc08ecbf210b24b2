/*
 * Pins nextTablePrime at chosen inputs: the answer lies strictly above the input, as 17 gives 37,
 * until 2147483659, which answers itself and the largest 32-bit value.
 */
#include <gtest/gtest.h>

#include "geometry/table_prime.h"

TEST(TablePrime, NextAbove) {
    const struct {
        unsigned n, expected;
    } cases[] = {{0, 2},
                 {2, 3},
                 {17, 37},
                 {99, 131},
                 {131, 257},
                 {1073741826u, 1073741827u},
                 {1073741827u, 2147483659u},
                 {2147483659u, 2147483659u},
                 {4294967295u, 2147483659u}};
    for (const auto& c : cases)
        EXPECT_EQ(nextTablePrime(c.n), c.expected) << c.n;
}
