/*
 * Pins a seeded integer generator, and the range helpers built on it, to exact values and bounds.
 * Each test sets the seed first, because the generator state is shared between callers and draws
 * advance it. The early tests fix the sequence and its repeatability, the middle ones the ends of
 * the ranges, and the last one the sharing of a single sequence between threads.
 */
#include "geometry/random_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

namespace {

TEST(RandomUtilsTest, GeneratorKeepsTheClassicSequence) {
    setRandomSeed(1);
    EXPECT_EQ(randomSeed(), 1);
    const int expected[5] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(random15(), e);
    setRandomSeed(1);
    // The first draw forms the high 15 bits and the second the low 15: 41 * 32768 + 18467 =
    // 1361955.
    EXPECT_EQ(random30(), (41 << 15) | 18467);
    EXPECT_EQ(random30(), (6334 << 15) | 26500);
}

TEST(RandomUtilsTest, SeedRepeatsTheSequence) {
    for (int seed : {0, 7, -12345, INT_MAX}) {
        setRandomSeed(seed);
        EXPECT_EQ(randomSeed(), seed);
        std::vector<int> first;
        for (int i = 0; i < 50; ++i)
            first.push_back(randomInRange(-1000, 1000));
        setRandomSeed(seed);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(randomInRange(-1000, 1000), first[i]);
    }
}

TEST(RandomUtilsTest, DrawsStayInRange) {
    setRandomSeed(2024);
    struct DrawRange {
        int a, b;
    };
    // The last ranges span more than 2^31: the span is formed in 64 bits.
    const DrawRange ranges[] = {
        {0, 1},      {5, 6}, {-3, 3}, {0, 1000000}, {-2000000000, 2000000000}, {INT_MIN, INT_MAX},
        {INT_MIN, 0}};
    for (const DrawRange& r : ranges) {
        bool negative = false, positive = false;
        for (int i = 0; i < 2000; ++i) {
            int v = randomInRange(r.a, r.b);
            ASSERT_GE(v, r.a);
            ASSERT_LT(v, r.b);
            negative |= v < 0;
            positive |= v > 0;
        }
        // Only the two ranges that reach far on both sides of zero must show both signs; {INT_MIN,
        // 0} can give no positive value.
        if (r.a < -1000 && r.b > 1000) {
            EXPECT_TRUE(negative && positive) << r.a << " " << r.b;
        }
    }
    // a > b draws from (b, a].
    for (int i = 0; i < 200; ++i) {
        int v = randomInRange(10, 0);
        EXPECT_GT(v, 0);
        EXPECT_LE(v, 10);
    }
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(randomBelow(1), 0);
        int v = randomBelow(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
        int r = random30();
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 1 << 30);
        double s = randomScaled(2.5);
        EXPECT_GE(s, 0.0);
        EXPECT_LE(s, 2.5);
        double b = randomBetween(-1, 3);
        EXPECT_GE(b, -1.0);
        EXPECT_LE(b, 3.0);
    }
    EXPECT_EQ(randomInRange(4, 4), 4);
}

TEST(RandomUtilsTest, ScaledDrawsReachBothEnds) {
    // This seed makes the next two draws 32767 and 32767: the largest value.
    setRandomSeed(277791231);
    // The two draws join to 2^30 - 1 and the result is exactly 1, so the scaling must divide by
    // that value, not by 2^30.
    EXPECT_EQ(randomScaled(1), 1.0);
    setRandomSeed(277791231);
    EXPECT_EQ(randomBetween(-2, 5), 5.0);
    setRandomSeed(277791231);
    // The integer range excludes its upper end, so the same largest draw yields b - 1 here.
    EXPECT_EQ(randomInRange(0, 1 << 30), (1 << 30) - 1);
}

TEST(RandomUtilsTest, ConcurrentDrawsShareOneSequence) {
    constexpr int kThreads = 4, kDraws = 5000;
    setRandomSeed(99);
    std::vector<int> serial;
    for (int i = 0; i < kThreads * kDraws; ++i)
        serial.push_back(random15());

    setRandomSeed(99);
    // One inner vector per thread, sized up front, lets the threads append without a lock.
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kDraws; ++i)
                drawn[t].push_back(random15());
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<int> together;
    for (const auto& d : drawn)
        together.insert(together.end(), d.begin(), d.end());
    // Which thread gets which draw varies, so the 20000 values are compared sorted; a lost or
    // doubled draw breaks the equality.
    std::sort(serial.begin(), serial.end());
    std::sort(together.begin(), together.end());
    EXPECT_EQ(together, serial);
}

}  // namespace
