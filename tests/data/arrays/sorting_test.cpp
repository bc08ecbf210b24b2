/*
 * Tests the sorting routines on plain arrays, paged index arrays and raw records, and nthSmallest
 * against the standard library. Most of the quickSort tests sort indices rather than values: the
 * order array starts as a permutation of 1..n, and the comparator looks up the value that each
 * index names. makeValues supplies the input shapes and expectSortedPermutation judges the
 * outcome, so no expected order has to be spelled out. The qsortRange tests use a comparator that
 * sorts by itself and two threads, to show that running sorts do not disturb each other.
 */
#include "data/arrays/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/paged_fixture.h"

namespace {

// Compares indices by the values they name, counting the comparisons.
struct ValueOrder {
    const std::vector<int>* values;
    long long comparisons = 0;
    int byValue(int a, int b) {
        ++comparisons;
        const int x = (*values)[a];
        const int y = (*values)[b];
        // Comparing instead of subtracting avoids overflow when the two values lie far apart.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
};

class ValueCompare : public QuickSort_Compare {
public:
    explicit ValueCompare(const std::vector<int>& values) : values_(values) {}
    int compare(int a, int b) override {
        ++comparisons;
        return values_[a] < values_[b] ? -1 : (values_[a] > values_[b] ? 1 : 0);
    }
    long long comparisons = 0;

private:
    // Held by reference, so the vector must outlive the comparator.
    const std::vector<int>& values_;
};

enum class Shape { Random, Sorted, Reverse, AllEqual, OrganPipe, FewDistinct };

// The same seed gives the same values on each run, as the generator's sequence is fixed by the
// standard; a failure can therefore be repeated from its label. The seed matters only for Random
// and FewDistinct.
std::vector<int> makeValues(Shape shape, int n, unsigned seed) {
    std::vector<int> v(static_cast<size_t>(n) + 1, 0);  // entry 0 unused
    std::mt19937 rng(seed);
    for (int i = 1; i <= n; ++i) {
        switch (shape) {
            case Shape::Random:
                v[i] = static_cast<int>(rng() % 1000000);
                break;
            case Shape::Sorted:
                v[i] = i;
                break;
            case Shape::Reverse:
                v[i] = n - i;
                break;
            case Shape::AllEqual:
                v[i] = 7;
                break;
            case Shape::OrganPipe:
                // Rises to the middle and falls again: n = 8 gives 1, 2, 3, 4, 3, 2, 1, 0.
                v[i] = std::min(i, n - i);
                break;
            case Shape::FewDistinct:
                v[i] = static_cast<int>(rng() % 3);
                break;
        }
    }
    return v;
}

std::string shapeName(Shape s) {
    // The enumerator's number is the index here, so the names must stay in the order of Shape.
    const char* names[] = {"random",    "sorted",     "reverse",
                           "all equal", "organ pipe", "few distinct"};
    return names[static_cast<int>(s)];
}

// Entries first..last are a permutation of the original and ascend by value.
void expectSortedPermutation(const std::vector<int>& order, const std::vector<int>& values,
                             int first, int last, const std::string& label) {
    // Sorted, the indices must read first, first + 1 and so on. A lost or doubled index breaks the
    // run: 2, 2, 3 in place of 1, 2, 3 fails at once.
    std::vector<int> seen(order.begin() + first, order.begin() + last + 1);
    std::sort(seen.begin(), seen.end());
    for (int k = 0; k <= last - first; ++k)
        ASSERT_EQ(seen[k], first + k) << label << ": not a permutation";
    // Only neighbours are compared, by value. Equal values may stand in either order, so the sort
    // need not be stable.
    for (int k = first; k < last; ++k)
        ASSERT_LE(values[order[k]], values[order[k + 1]]) << label << ": out of order at " << k;
}

const Shape kShapes[] = {Shape::Random,   Shape::Sorted,    Shape::Reverse,
                         Shape::AllEqual, Shape::OrganPipe, Shape::FewDistinct};
// The small sizes lie around 6, which takes the partitioning path, and the large ones make the
// partitions nest.
const int kSizes[] = {2, 3, 5, 6, 7, 8, 13, 100, 1000, 20000};

TEST(QuickSortTest, PlainArraysOfEveryShapeEndSortedAndPermuted) {
    for (Shape shape : kShapes) {
        for (int n : kSizes) {
            const std::vector<int> values = makeValues(shape, n, 17u + n);
            std::vector<int> order(static_cast<size_t>(n) + 1);
            // Order starts as 0, 1, 2 and so on, so each index first stands at its own place, and
            // entry 0 can show a write outside the range.
            std::iota(order.begin(), order.end(), 0);
            ValueOrder cmp{&values};
            EXPECT_TRUE(quickSort(order.data(), 1, n, &ValueOrder::byValue, &cmp));
            const std::string label = shapeName(shape) + " n=" + std::to_string(n);
            expectSortedPermutation(order, values, 1, n, label);
            EXPECT_EQ(order[0], 0) << label << ": touched outside the range";
        }
    }
}

TEST(QuickSortTest, MedianOfThreeKeepsOrderedAndEqualInputsNearNLogN) {
    // A first-element pivot would need about n^2 / 2 comparisons here.
    const int n = 20000;
    for (Shape shape : {Shape::Sorted, Shape::Reverse, Shape::AllEqual, Shape::OrganPipe}) {
        const std::vector<int> values = makeValues(shape, n, 3);
        std::vector<int> order(n + 1);
        std::iota(order.begin(), order.end(), 0);
        ValueOrder cmp{&values};
        quickSort(order.data(), 1, n, &ValueOrder::byValue, &cmp);
        // The bound is 40 * 20000 * 15 = 12 million, where 15 is log2 of 20000 rounded up. A
        // quadratic run would need about 200 million, so the check leaves wide room and still
        // tells the two apart.
        EXPECT_LT(cmp.comparisons, 40LL * n * 15) << shapeName(shape);
    }
}

TEST(QuickSortTest, ShortRangesAndTheExchangeSortPath) {
    std::vector<int> values = {0, 3, 1, 2, 5, 4};
    ValueOrder cmp{&values};

    std::vector<int> one = {0, 1};
    // A range of one element, and an empty one with last below first, answer false and leave the
    // array as it is.
    EXPECT_FALSE(quickSort(one.data(), 1, 1, &ValueOrder::byValue, &cmp));
    EXPECT_FALSE(quickSort(one.data(), 1, 0, &ValueOrder::byValue, &cmp));
    EXPECT_EQ(one, (std::vector<int>{0, 1}));

    std::vector<int> five = {0, 1, 2, 3, 4, 5};
    EXPECT_TRUE(quickSort(five.data(), 1, 5, &ValueOrder::byValue, &cmp));
    // Indices 1 to 5 name the values 3, 1, 2, 5, 4, so ascending order is index 2, 3, 1, 5, 4.
    EXPECT_EQ(five, (std::vector<int>{0, 2, 3, 1, 5, 4}));

    std::vector<int> exchanged = {0, 1, 2, 3, 4, 5};
    EXPECT_TRUE(exchangeSort(exchanged.data(), 1, 5, &ValueOrder::byValue, &cmp));
    EXPECT_EQ(exchanged, (std::vector<int>{0, 2, 3, 1, 5, 4}));

    // Six equal elements take the partitioning path and terminate.
    std::vector<int> equal(7, 9);
    std::vector<int> six = {0, 1, 2, 3, 4, 5, 6};
    ValueOrder same{&equal};
    EXPECT_TRUE(quickSort(six.data(), 1, 6, &ValueOrder::byValue, &same));
    // With equal values any order is right, so the test asks only that each index is still there
    // once.
    std::vector<int> sorted(six.begin() + 1, six.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

using PagedSortTest = PagedTest;

TEST_F(PagedSortTest, PagedIndexArraysSortWithObjectAndMemberComparators) {
    for (Shape shape : kShapes) {
        const int n = 5000;
        const std::vector<int> values = makeValues(shape, n, 99);
        // One element more than n, since the indices run from 1 and entry 0 stays out of the sort.
        NaxMM::IntArray order(n + 1);
        for (int i = 1; i <= n; ++i)
            order.set(i, i);
        ValueCompare cmp(values);
        EXPECT_TRUE(quickSort(order, n, cmp));
        std::vector<int> flat(n + 1);
        for (int i = 0; i <= n; ++i)
            flat[i] = order.get(i);
        expectSortedPermutation(flat, values, 1, n, shapeName(shape) + " (object)");

        NaxMM::IntArray again(n + 1);
        // Starts with the indices reversed. For the Sorted shape the plain order would already be
        // the answer, so this start makes the sort move entries.
        for (int i = 1; i <= n; ++i)
            again.set(i, n + 1 - i);
        ValueOrder member{&values};
        EXPECT_TRUE(quickSort(again, 1, n, &ValueOrder::byValue, &member));
        for (int i = 0; i <= n; ++i)
            flat[i] = again.get(i);
        expectSortedPermutation(flat, values, 1, n, shapeName(shape) + " (member)");
    }
    EXPECT_EQ(asserts().count(), 0u);
}

// qsortRange: elements sorted through member comparators on addresses.
struct Record {
    int key;
    int payload;
};

struct RecordSorter {
    int calls = 0;
    int byKey(const void* a, const void* b) {
        ++calls;
        const int x = static_cast<const Record*>(a)->key;
        const int y = static_cast<const Record*>(b)->key;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A comparator that itself sorts: it sorts a small array of its own
    // before answering, which must not disturb the outer sort.
    int byKeyAfterInnerSort(const void* a, const void* b) {
        std::vector<Record> inner = {{3, 0}, {1, 0}, {2, 0}};
        // A sorter of its own keeps the inner comparisons out of the outer count.
        RecordSorter nested;
        // This runs while the outer sort waits for an answer on the same thread. Were the current
        // comparator kept in one slot and not put back afterwards, the outer sort would go on with
        // the nested one.
        qsortRange(inner.data(), sizeof(Record), 0, 2, &RecordSorter::byKey, &nested);
        if (inner[0].key != 1 || inner[1].key != 2 || inner[2].key != 3) innerFailures++;
        return byKey(a, b);
    }
    int innerFailures = 0;
};

TEST(QsortRangeTest, SortsTheRangeOnlyAndSurvivesNestedSorts) {
    std::vector<Record> records = {{9, 0}, {5, 1}, {4, 2}, {8, 3}, {1, 4}, {7, 5}, {0, 6}};
    RecordSorter sorter;
    EXPECT_TRUE(qsortRange(records.data(), sizeof(Record), 1, 5, &RecordSorter::byKey, &sorter));
    std::vector<int> keys;
    for (const Record& r : records)
        keys.push_back(r.key);
    // Positions 1 to 5 held 5, 4, 8, 1, 7. The 9 in front and the 0 behind stay put, although 0 is
    // the smallest key.
    EXPECT_EQ(keys, (std::vector<int>{9, 1, 4, 5, 7, 8, 0}));
    EXPECT_GT(sorter.calls, 0);

    std::vector<Record> many(200);
    std::mt19937 rng(5);
    for (Record& r : many)
        r.key = static_cast<int>(rng() % 1000);
    RecordSorter nesting;
    // The last index is inclusive, so 199 covers all 200 records.
    qsortRange(many.data(), sizeof(Record), 0, 199, &RecordSorter::byKeyAfterInnerSort, &nesting);
    EXPECT_EQ(nesting.innerFailures, 0);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end(),
                               [](const Record& a, const Record& b) { return a.key < b.key; }));
}

TEST(QsortRangeTest, ThreadsSortIndependently) {
    // Each thread has its own records, sorter and result flag, so the only thing they could share
    // is state inside qsortRange. The flags are read after both joins.
    auto work = [](unsigned seed, bool* ok) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 50; ++round) {
            std::vector<Record> records(500);
            for (Record& r : records)
                r.key = static_cast<int>(rng() % 100000);
            RecordSorter sorter;
            qsortRange(records.data(), sizeof(Record), 0, 499, &RecordSorter::byKey, &sorter);
            if (!std::is_sorted(records.begin(), records.end(),
                                [](const Record& a, const Record& b) { return a.key < b.key; }))
                *ok = false;
        }
    };
    bool ok1 = true, ok2 = true;
    std::thread t1(work, 1u, &ok1);
    std::thread t2(work, 2u, &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(NthSmallestTest, CasesAndRandomisedAgainstTheStandardLibrary) {
    struct Case {
        std::vector<int> values;
        int k;
        int expected;
    };
    // k counts from 0 and duplicates count one by one: 6, 4, 3, 6, 2, 2 sorts to 2, 2, 3, 4, 6, 6,
    // so k = 2 gives 3.
    const Case cases[] = {
        {{5, 1, 4, 2, 3}, 2, 3},
        {{6, 4, 3, 6, 2, 2}, 2, 3},
        {{7}, 0, 7},
        {{8, 3}, 0, 3},
        {{8, 3}, 1, 8},
        {{4, 9, 1}, 1, 4},
        {{4, 9, 1}, 0, 1},
        {{4, 9, 1}, 2, 9},
        {{5, 5, 5, 5, 5}, 3, 5},
        {{3, 1, 2, 9, 7, 4}, 0, 1},
        {{3, 1, 2, 9, 7, 4}, 5, 9},
    };
    for (const Case& c : cases) {
        // nthSmallest reorders the array it is given, so it works on a copy of the constant case.
        std::vector<int> v = c.values;
        EXPECT_EQ(nthSmallest(v.data(), static_cast<int>(v.size()), c.k), c.expected);
    }

    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        // n is at least 1, which keeps the remainder for k defined and k below n.
        const int n = 1 + static_cast<int>(rng() % 200);
        std::vector<int> v(n);
        // Odd rounds draw from only ten values, so longer arrays are full of duplicates; even
        // rounds are mostly distinct.
        for (int& x : v)
            x = static_cast<int>(rng() % (round % 2 ? 10 : 100000));
        const int k = static_cast<int>(rng() % n);
        std::vector<int> reference = v;
        std::nth_element(reference.begin(), reference.begin() + k, reference.end());
        // Taken before the call, because afterwards v no longer shows what it held.
        std::vector<int> before = v;
        ASSERT_EQ(nthSmallest(v.data(), n, k), reference[k]) << "n=" << n << " k=" << k;
        // Sorting both sides removes the order, so a difference means a value was lost or doubled.
        std::sort(before.begin(), before.end());
        std::sort(v.begin(), v.end());
        ASSERT_EQ(before, v) << "values lost while reordering";
    }
}

TEST(SortingHelpersTest, LargestAndSmallestOfThree) {
    EXPECT_EQ(maxOfThree(1, 5, 3), 5);
    // With all values negative, a maximum that started from 0 would give the wrong answer.
    EXPECT_EQ(maxOfThree(-1, -5, -3), -1);
    EXPECT_EQ(minOfThree(4, 2, 8), 2);
    EXPECT_EQ(minOfThree(4, 4, 4), 4);
}

}  // namespace
