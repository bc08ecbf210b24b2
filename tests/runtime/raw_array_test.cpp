/*
 * Checks an array built from its last index, so RawArray<double>(5) has six zeroed elements, and
 * its partial copy.
 */
#include "runtime/raw_array.h"

#include <gtest/gtest.h>

namespace {

TEST(RawArray, BuiltZeroAndCopiedInPart) {
    RawArray<double> source(5);
    ASSERT_EQ(source.size(), 6);
    EXPECT_EQ(source[5], 0.0);
    for (int i = 0; i < source.size(); ++i)
        source[i] = i + 0.5;

    struct Case {
        int n, expected;
    };
    // Only a length from 1 to 5 shortens the copy; 0, negative or larger lengths take all six.
    for (const Case& c : {Case{3, 3}, Case{0, 6}, Case{-2, 6}, Case{6, 6}, Case{9, 6}}) {
        RawArray<double> copy(1);
        copy.copy(source, c.n);
        EXPECT_EQ(copy.size(), c.expected) << c.n;
        EXPECT_EQ(copy[c.expected - 1], c.expected - 0.5);
    }
    RawArray<int> empty;
    EXPECT_EQ(empty.size(), 0);
}

}  // namespace
