// The weight heap's top-n selection and the double heap's ascending sort,
// against std::sort on random, tied and small inputs.

#include "modifiers/weight_heaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

TEST(WeightHeapsTest, SelectTopWeightsKeepsTheHeaviest) {
    std::mt19937 random(7);
    struct Case {
        int k;
        int n;
        int distinct;  // weights drawn from this many values (ties)
    };
    // The cases cover a single record, one kept out of many, all 64 of 64 kept, and heavy ties
    // with 500 records over 4 values.
    for (const Case c : {Case{1, 1, 100}, Case{10, 3, 1000}, Case{500, 37, 1000000},
                         Case{500, 37, 4}, Case{64, 64, 50}, Case{200, 1, 10}}) {
        SCOPED_TRACE(testing::Message() << c.k << " " << c.n << " " << c.distinct);
        std::vector<WeightedIndex> records(static_cast<size_t>(c.k));
        std::vector<double> weights;
        for (int i = 0; i < c.k; ++i) {
            records[static_cast<size_t>(i)] = {i, double(random() % c.distinct)};
            // Copied before the call below, which reorders the records in place.
            weights.push_back(records[static_cast<size_t>(i)].weight);
        }
        // The n heaviest of the k records end up in front as a min-heap, so the lightest one kept
        // sits at index 0.
        selectTopWeights(records.data(), c.n, c.k);
        std::vector<double> kept;
        for (int i = 0; i < c.n; ++i)
            kept.push_back(records[static_cast<size_t>(i)].weight);
        // Heap order: no child lighter than its parent.
        for (int i = 1; i < c.n; ++i)
            EXPECT_LE(kept[static_cast<size_t>((i - 1) / 2)], kept[static_cast<size_t>(i)]);
        // Heap order is not sorted order, so both sides are sorted heaviest first. Comparing
        // weights leaves open which of several tied records was kept.
        std::sort(kept.begin(), kept.end(), std::greater<>());
        std::sort(weights.begin(), weights.end(), std::greater<>());
        weights.resize(static_cast<size_t>(c.n));
        EXPECT_EQ(kept, weights);
    }
    // Among equal weights the earlier records stay.
    std::vector<WeightedIndex> ties = {{1, 5.0}, {2, 5.0}, {3, 5.0}, {4, 5.0}};
    selectTopWeights(ties.data(), 2, 4);
    // With equal weights only the index tells the records apart. Their order inside the heap is
    // not checked, hence the sort.
    std::vector<int> indices = {ties[0].index, ties[1].index};
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{1, 2}));
}

TEST(WeightHeapsTest, DoubleHeapSortsAscending) {
    std::mt19937 random(11);
    for (int count : {1, 2, 3, 10, 257}) {
        SCOPED_TRACE(count);
        std::vector<double> values;
        // Whole values from -25 to 24, so 257 entries must contain repeats.
        for (int i = 0; i < count; ++i)
            values.push_back(double(random() % 50) - 25.0);
        std::vector<double> expected = values;
        std::sort(expected.begin(), expected.end());
        makeHeapDoubles(values.data(), count);
        for (int i = 1; i < count; ++i)
            ASSERT_GE(values[static_cast<size_t>((i - 1) / 2)], values[static_cast<size_t>(i)]);
        // Each pop returns the largest of the first end values and frees slot end - 1, which then
        // takes it. With three values, slots 2, 1 and 0 are filled in turn, largest first, so the
        // array ends up ascending in place.
        for (int end = count; end > 0; --end)
            values[static_cast<size_t>(end - 1)] = popHeapDoubles(values.data(), end);
        EXPECT_EQ(values, expected);
    }
}

}  // namespace
