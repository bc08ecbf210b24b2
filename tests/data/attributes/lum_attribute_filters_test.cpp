/*
 * Runs the attribute filters on small tables of values and compares the results point by point.
 * load fills an attribute from a table, a filter's apply rewrites it in place, and valuesOf reads
 * it back, with U marking unset points in both directions. Larger shuffled inputs are built so
 * that a value tells its own rank, which gives the expected result without a second sort.
 */
#include "data/attributes/lum_attribute_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "attribute_values.h"
#include "data/attributes/lum_attribute.h"
#include "data/attributes/lum_attribute_rank_filters.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using LumAttributeFiltersTest = PagedTest;

// An attribute holding the given values (U for unset) at indices 1..n.
void load(LumAttribute& a, const std::vector<float>& values) {
    // init sets the size and clears old values, so one attribute can be loaded again and again.
    // Without a selection all points are selected.
    a.init(static_cast<int>(values.size()), nullptr);
    for (size_t i = 0; i < values.size(); ++i)
        a.setValue(static_cast<int>(i) + 1, values[i]);
}

TEST_F(LumAttributeFiltersTest, NormalizerMapsOntoTheRange) {
    LumAttribute a;
    load(a, {2, U, 4, 6});
    LumAttributeNormalizer(0, 10).apply(&a);
    // The set values span 2 to 6, so 4 lies halfway and becomes 5. The unset point neither counts
    // for the span nor gets a value.
    EXPECT_EQ(valuesOf(a), (std::vector<float>{0, U, 5, 10}));
    load(a, {3, 3, U});
    LumAttributeNormalizer(0, 10).apply(&a);
    // Equal values have no span to divide by; they land in the middle of the target range.
    EXPECT_EQ(valuesOf(a), (std::vector<float>{5, 5, U}));
}

TEST_F(LumAttributeFiltersTest, ClamperClampsAtRanks) {
    LumAttribute a;
    load(a, {3, 1, U, 5, 2, 4});
    // Ranks count from 0 over the set values only. Sorted they are 1, 2, 3, 4, 5, so 1 is raised
    // to 2 and 5 is lowered to 4.
    LumAttributeClamper(0.25, 0.25).apply(&a);  // ranks 1 and 3 of five: 2 and 4
    EXPECT_EQ(valuesOf(a), (std::vector<float>{3, 2, U, 4, 2, 4}));

    // A longer shuffled run reaches the quickselect.
    std::vector<float> many;
    // 101 is prime, so i * 37 modulo 101 takes each value from 0 to 100 once. The value at rank r
    // is then r itself, and ranks 10 and 80 can be used directly as the expected limits.
    for (int i = 0; i < 101; ++i)
        many.push_back(float((i * 37) % 101));
    load(a, many);
    LumAttributeClamper(0.1, 0.2).apply(&a);  // ranks 10 and 80
    for (int i = 1; i <= 101; ++i) {
        const float before = many[static_cast<size_t>(i) - 1];
        EXPECT_EQ(a.value(i), std::min(std::max(before, 10.0f), 80.0f)) << i;
    }

    // Few values.
    const struct {
        // low and high are the shares cut off at the two ends. With 7, 1, 4 and a high share of
        // 0.5 the upper limit is the middle value 4, so only the 7 changes.
        std::vector<float> in;
        double low, high;
        std::vector<float> out;
    } cases[] = {
        {{7}, 0.5, 0.5, {7}},
        {{7, 1}, 0.0, 0.0, {7, 1}},
        {{7, 1}, 0.0, 1.0, {1, 1}},  // high rank 0: the smaller
        {{7, 1, 4}, 0.5, 0.5, {4, 4, 4}},
        {{7, 1, 4}, 0.0, 0.5, {4, 1, 4}},
        {{7, 1, 4, 3}, 2.0, -1.0, {7, 7, 7, 7}},  // ranks outside: the extremes
    };
    for (const auto& c : cases) {
        load(a, c.in);
        LumAttributeClamper(c.low, c.high).apply(&a);
        EXPECT_EQ(valuesOf(a), c.out);
    }
    load(a, {U, U});
    // With no set value there is nothing to rank, and the points stay unset.
    LumAttributeClamper(0.1, 0.1).apply(&a);
    EXPECT_EQ(valuesOf(a), (std::vector<float>{U, U}));
}

TEST_F(LumAttributeFiltersTest, EqualizerKeepsTheEnds) {
    LumAttribute a;
    load(a, {0, 0, U, 0, 1});
    LumAttributeEqualizer(2).apply(&a);
    EXPECT_EQ(valuesOf(a), (std::vector<float>{0, 0, U, 0, 1}));

    // Skewed values spread by their distribution; the ends stay.
    load(a, {0, 1, 2, 3, 100});
    LumAttributeEqualizer(4).apply(&a);
    EXPECT_FLOAT_EQ(a.value(1), 0.0f);
    EXPECT_FLOAT_EQ(a.value(5), 100.0f);
    // Four of the five values are at or below 3, so it has to move up from its place at 3 percent
    // of the range.
    EXPECT_GT(a.value(4), 3.0f);
    EXPECT_LT(a.value(2), a.value(3));
    EXPECT_LT(a.value(3), a.value(4));

    load(a, {5, 5});
    LumAttributeEqualizer(0).apply(&a);  // one bin at least
    EXPECT_EQ(valuesOf(a), (std::vector<float>{5, 5}));
}

TEST_F(LumAttributeFiltersTest, LinearizerSpacesByRank) {
    LumAttribute a;
    load(a, {7, 3, 5});
    LumAttributeLinearizer(0, 1).apply(&a);
    // The ranks of 7, 3, 5 are 2, 0, 1, spread evenly over 0 to 1.
    EXPECT_EQ(valuesOf(a), (std::vector<float>{1, 0, 0.5f}));
    load(a, {U, 42, U});
    LumAttributeLinearizer(2, 9).apply(&a);
    // A single set value has rank 0 and so takes the lower end.
    EXPECT_EQ(valuesOf(a), (std::vector<float>{U, 2, U}));

    std::vector<float> many;
    // 13 and 50 share no factor, so i * 13 modulo 50 takes each value from 0 to 49 once. Halved,
    // the value is half its rank, and the target range 0 to 49 gives the rank back: twice the
    // value.
    for (int i = 0; i < 50; ++i)
        many.push_back(float((i * 13) % 50) * 0.5f);
    load(a, many);
    LumAttributeLinearizer(0, 49).apply(&a);
    for (int i = 1; i <= 50; ++i)
        EXPECT_FLOAT_EQ(a.value(i), many[static_cast<size_t>(i) - 1] * 2) << i;
}

TEST_F(LumAttributeFiltersTest, AdderAndMultiplierWorkOnSelectedPointsSetOrNot) {
    BitVector selection(8);
    selection.set(1);
    selection.set(2);
    LumAttribute other;
    load(other, {10, 20, 30});
    LumAttribute a(3, &selection);
    a.setValue(1, 1);
    a.setValue(3, 3);
    LumAttributeAdder(&other).apply(&a);
    EXPECT_EQ(a.value(1), 11.0f);
    // U is so large in magnitude that adding 20 is lost in float rounding, and the sum equals U
    // again.
    EXPECT_EQ(a.value(2), U + 20);  // unset but selected: written too
    EXPECT_EQ(a.value(3), 3.0f);    // not selected
    // Point 2 needs a real value before the product can show: 2 * 20 = 40.
    a.setValue(2, 2);
    LumAttributeMultiplier(&other).apply(&a);
    EXPECT_EQ(a.value(1), 110.0f);
    EXPECT_EQ(a.value(2), 40.0f);
    EXPECT_EQ(a.value(3), 3.0f);
}

TEST_F(LumAttributeFiltersTest, FunctionAndFilterList) {
    LumAttribute a;
    load(a, {4, U, 9});
    LumAttributeFilterList list;
    list.add(new LumAttributeFunction([](float v) -> double { return std::sqrt(v); }));
    list.add(new LumAttributeNormalizer(0, 1));
    list.add(nullptr);
    // The null filter is not counted, and applying the list passes over it.
    EXPECT_EQ(list.count(), 2);
    list.apply(&a);  // in the order added: sqrt, then normalise
    // The square roots are 2 and 3, which normalise to 0 and 1; the unset point goes through both
    // filters unchanged.
    EXPECT_EQ(valuesOf(a), (std::vector<float>{0, U, 1}));

    // More than the first 20 filters.
    LumAttributeFilterList longList;
    for (int i = 0; i < 25; ++i)
        longList.add(new LumAttributeFunction([](float v) -> double { return v + 1; }));
    load(a, {0});
    longList.apply(&a);
    // Each filter adds 1, so 25 shows that all of them ran, and ran once.
    EXPECT_EQ(a.value(1), 25.0f);
}

TEST_F(LumAttributeFiltersTest, Printer) {
    LumAttribute a;
    load(a, {1.5f, U, -2});
    std::ostringstream out;
    LumAttributePrinter(&out).apply(&a);
    EXPECT_EQ(out.str(),
              "attribute size: 3\n"
              " attributes set: 2\n"
              "  val[1] = 1.5\n"
              "  val[3] = -2\n");
}

}  // namespace
