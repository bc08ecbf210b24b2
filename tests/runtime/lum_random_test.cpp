// LumRandom: the sequence against its recurrence, the draws built on it, the
// fast permutation against the definition by shifting, Gaussian values and
// sphere points.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "runtime/iter_stack.h"
#include "runtime/lum_random.h"

namespace {

// The sequence from its definition: x(0) = seed mod 2^30, x(1) = 1,
// Fibonacci up to x(54), then x(n) = x(n - 55) + x(n - 24) modulo 2^30; the
// generator hands out x(55), x(56), ...
std::vector<uint32_t> referenceSequence(int seed, int count) {
    std::vector<uint32_t> x(55 + count);
    x[0] = static_cast<uint32_t>(seed) & 0x3FFFFFFF;
    x[1] = 1;
    for (int i = 2; i < 55; ++i)
        x[i] = (x[i - 1] + x[i - 2]) & 0x3FFFFFFF;
    for (int n = 55; n < 55 + count; ++n)
        x[n] = (x[n - 55] + x[n - 24]) & 0x3FFFFFFF;
    return std::vector<uint32_t>(x.begin() + 55, x.end());
}

// The permutation by its definition: values not yet drawn keep their order
// in a[0..m-1]; the drawn one moves to a[m-1].
std::vector<int> quadraticPermutation(LumRandom& random, int n) {
    std::vector<int> a(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        a[i] = i;
    for (int m = n; m > 0;) {
        const int i = random.nextInt(m);
        const int t = a[i];
        --m;
        for (int q = i; q < m; ++q)
            a[q] = a[q + 1];
        a[m] = t;
    }
    return a;
}

std::vector<int> fastPermutation(LumRandom& random, int n) {
    std::unique_ptr<int[]> p(random.permutation(n));
    return std::vector<int>(p.get(), p.get() + std::max(n, 0));
}

TEST(LumRandomTest, FollowsTheRecurrence) {
    for (int seed : {0, 1, 42, 450229, -7}) {
        SCOPED_TRACE(seed);
        LumRandom random(seed);
        const std::vector<uint32_t> expected = referenceSequence(seed, 500);
        for (uint32_t v : expected)
            ASSERT_EQ(uint32_t(random.next()), v);
    }
    // After seed(0) the words are the Fibonacci numbers: the first value is
    // s[0] + s[31] = 0 + F(31).
    LumRandom random(0);
    EXPECT_EQ(random.next(), 1346269);
    EXPECT_EQ(random.next(), 1 + 2178309);
}

TEST(LumRandomTest, SeedsDifferingAboveBit29GiveOneSequence) {
    LumRandom a(12345), b(12345 | (1 << 30)), c(12345 | INT_MIN);
    for (int i = 0; i < 200; ++i) {
        const int v = a.next();
        ASSERT_EQ(b.next(), v);
        ASSERT_EQ(c.next(), v);
    }
    // Reseeding restarts the sequence.
    a.seed(99);
    LumRandom fresh(99);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.next(), fresh.next());
}

TEST(LumRandomTest, DrawsScaleOneValueEach) {
    LumRandom random(7), twin(7);
    for (int i = 0; i < 2000; ++i) {
        const int64_t v = twin.next();
        switch (i % 5) {
            case 0:
                ASSERT_EQ(random.nextInt(1000), v * 1000 / (1 << 30));
                break;
            case 1:
                ASSERT_EQ(random.nextInt(-5, 5), -5 + v * 10 / (1 << 30));
                break;
            case 2:
                ASSERT_EQ(random.uniform(3.0), double(v) / (1 << 30) * 3.0);
                break;
            case 3:
                ASSERT_EQ(random.uniform(-1.0, 1.0), -1.0 + double(v) / (1 << 30) * 2.0);
                break;
            default:
                ASSERT_EQ(random.nextInt(-1000), -(v * 1000 / (1 << 30)));
        }
    }
}

TEST(LumRandomTest, RangeEdges) {
    LumRandom random(3);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(random.nextInt(1), 0);
        ASSERT_EQ(random.nextInt(0), 0);
        ASSERT_EQ(random.uniform(2.5, 2.5), 2.5);
        const int negative = random.nextInt(-3);
        ASSERT_GT(negative, -3);
        ASSERT_LE(negative, 0);
        const int wide = random.nextInt(INT_MIN, INT_MAX);  // a span beyond int
        ASSERT_LT(wide, INT_MAX);
        const double u = random.uniform(1.0);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(LumRandomTest, PermutationsOfNoneAndOne) {
    LumRandom random(11), twin(11);
    EXPECT_TRUE(fastPermutation(random, 0).empty());
    EXPECT_TRUE(fastPermutation(random, -4).empty());
    EXPECT_EQ(random.next(), twin.next());  // nothing drawn
    EXPECT_EQ(fastPermutation(random, 1), std::vector<int>{0});
    twin.next();
    EXPECT_EQ(random.next(), twin.next());  // one value drawn
}

TEST(LumRandomTest, FastPermutationMatchesTheDefinition) {
    for (int seed : {0, 42, 450229}) {
        for (int n : {2, 3, 5, 16, 17, 100, 1000, 4097}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n);
            LumRandom fast(seed), slow(seed);
            const std::vector<int> expected = quadraticPermutation(slow, n);
            ASSERT_EQ(fastPermutation(fast, n), expected);
            ASSERT_EQ(fast.next(), slow.next());  // the same draws were made
        }
    }
}

TEST(LumRandomTest, GaussianDrawsPairsAndHasItsMoments) {
    // The first pair is used when it lies inside the unit circle.
    LumRandom random(5), twin(5);
    const double value = random.gaussian(2.0, 10.0);
    int drawn = 0;
    double u, r;
    do {
        u = twin.uniform(-1.0, 1.0);
        const double w = twin.uniform(-1.0, 1.0);
        r = w * w + u * u;
        drawn += 2;
    } while (!(r > 0.0 && r < 1.0));
    EXPECT_EQ(value, 10.0 + 2.0 * u * std::sqrt(-2.0 * std::log(r) / r));
    EXPECT_EQ(random.next(), twin.next());
    EXPECT_GE(drawn, 2);

    double sum = 0, sumSq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double g = random.gaussian(2.0, -1.0);
        sum += g;
        sumSq += g * g;
    }
    const double mean = sum / n;
    const double sigma = std::sqrt(sumSq / n - mean * mean);
    EXPECT_NEAR(mean, -1.0, 0.05);
    EXPECT_NEAR(sigma, 2.0, 0.05);
}

TEST(LumRandomTest, SpherePointsAreUnitAndSpreadOut) {
    LumRandom random(42);
    IterStack<NaxVector> points;
    points.push(NaxVector(9, 9, 9));  // emptied first
    random.spherePoints(2, points);
    ASSERT_EQ(points.count(), 2);
    for (int i = 1; i <= 2; ++i)
        EXPECT_NEAR(points[i].length(), 1.0, 1e-12);

    random.spherePoints(12, points);
    ASSERT_EQ(points.count(), 12);
    double closest = 4.0;
    for (int i = 1; i <= 12; ++i) {
        EXPECT_NEAR(points[i].length(), 1.0, 1e-12);
        for (int j = i + 1; j <= 12; ++j)
            closest = std::min(closest, (points[i] - points[j]).length());
    }
    // Twelve random points come much closer; spread out they approach the
    // icosahedron's edge of 1.05.
    EXPECT_GT(closest, 0.8);

    random.spherePoints(0, points);
    EXPECT_EQ(points.count(), 0);
}

TEST(LumRandomTest, AnswersItsNames) {
    IPtr<LumRandom> random(new LumRandom(1));
    void* found = nullptr;
    EXPECT_TRUE(random->queryInterface("INaxRandom", &found, false));
    EXPECT_EQ(found, static_cast<INaxRandom*>(random.get()));
    EXPECT_TRUE(random->queryInterface("LumRandom", &found, false));
    EXPECT_EQ(found, random.get());
    EXPECT_TRUE(random->queryInterface("INaxUnknown", &found, false));
    EXPECT_STREQ(random->className(), "LumRandom");
}

}  // namespace
