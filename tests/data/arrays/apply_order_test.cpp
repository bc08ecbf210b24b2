/*
 * Checks reordering data in place, where slot x ends up with what slot order[x] held before. The
 * same rule is tried through a mover object, through raw memory with a paged or plain order, and
 * through a callback. The mover and the callback copy one element at a time and take a negative
 * index for a spare slot outside the data. Sorting stored points yields such an order, which is
 * applied to the points in a separate step. Several tests count from 1 and leave entry 0 as
 * filler.
 */
#include "data/arrays/apply_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "data/points/point_sorting.h"
#include "data/points/point_types.h"
#include "support/paged_fixture.h"

namespace {

using ApplyOrderTest = PagedTest;

// Moves strings of a vector, -1 naming the spare, counting the copies.
class StringMover : public QuickSort_Assign {
public:
    explicit StringMover(std::vector<std::string>& items) : items_(items) {}
    // The value is copied out before the target is written, and either side may be the spare. One
    // spare is enough to turn a cycle: with a set aside, b can go to 1, c to 2, and a from the
    // spare to 3.
    void assign(int src, int dst) override {
        ++copies;
        const std::string value = src < 0 ? spare_ : items_[src];
        (dst < 0 ? spare_ : items_[dst]) = value;
    }
    // Counts calls, not distinct items; a test that needs a count from zero makes a new mover.
    int copies = 0;

private:
    // Held by reference, so a test sees the result in its own vector, which must outlive the
    // mover.
    std::vector<std::string>& items_;
    std::string spare_;
};

// Entry i lands at index i, so lists meant for slots counted from 1 begin with a filler 0.
NaxMM::IntArray orderOf(const std::vector<int>& entries) {
    NaxMM::IntArray order(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        order.set(static_cast<int>(i), entries[i]);
    return order;
}

TEST_F(ApplyOrderTest, TwoThreeOneTurnsABCIntoBCA) {
    // Slot 1 takes item 2 (b), slot 2 takes item 3 (c) and slot 3 takes item 1 (a).
    std::vector<std::string> items = {"", "a", "b", "c"};
    StringMover mover(items);
    NaxMM::IntArray order = orderOf({0, 2, 3, 1});
    EXPECT_TRUE(applyOrder(mover, order, 3));
    EXPECT_EQ(items, (std::vector<std::string>{"", "b", "c", "a"}));

    // The identity copies nothing.
    StringMover idle(items);
    NaxMM::IntArray identity = orderOf({0, 1, 2, 3});
    applyOrder(idle, identity, 3);
    EXPECT_EQ(idle.copies, 0);
}

TEST_F(ApplyOrderTest, EveryFormAppliesRandomPermutations) {
    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    std::mt19937 rng(8);
    for (int round = 0; round < 20; ++round) {
        // Lengths run from 1 to 3000 and ranges start at 0, 1 or 2, so a single element and a
        // range that doesn't start at 0 can both occur.
        const int n = 1 + static_cast<int>(rng() % 3000);
        const int first = static_cast<int>(rng() % 3);
        const int last = first + n - 1;
        // Only first..last is filled and shuffled, which makes it a permutation of that range; the
        // slots before first stay 0 and are not checked.
        std::vector<int> order(last + 1, 0);
        std::iota(order.begin() + first, order.end(), first);
        std::shuffle(order.begin() + first, order.end(), rng);
        std::vector<double> original(last + 1);
        for (int i = 0; i <= last; ++i)
            original[i] = i * 1.5;
        NaxMM::IntArray paged = orderOf(order);
        PagedArray<int> table(last);
        for (int i = 0; i <= last; ++i)
            table.set(i, order[i]);

        // The values i * 1.5 all differ, so a match proves which slot a value came from: with
        // order[4] = 7, slot 4 must hold 10.5. A failed ASSERT leaves only this lambda, and the
        // other forms still run.
        auto check = [&](const std::vector<double>& data, const char* form) {
            for (int x = first; x <= last; ++x)
                ASSERT_EQ(data[x], original[order[x]]) << form << " x=" << x;
        };
        std::vector<double> a = original;
        // The third argument is the number of bytes to copy per element; with 0 whole doubles
        // still have to arrive.
        applyOrder(a.data(), sizeof(double), 0, paged, first, last);
        check(a, "paged order");
        std::vector<double> b = original;
        applyOrder(b.data(), sizeof(double), sizeof(double), order.data(), first, last);
        check(b, "plain order");
        std::vector<double> c = original;
        applyOrder(c.data(), sizeof(double), 0, table, first, last);
        check(c, "paged table");
        std::vector<double> d = original;
        // A lambda passed as a plain function can't capture, so the data and the spare travel
        // through the void pointer.
        struct Ctx {
            std::vector<double>* data;
            double spare;
        } ctx{&d, 0.0};
        applyOrder(
            [](void* p, int src, int dst) {
                Ctx* at = static_cast<Ctx*>(p);
                const double v = src < 0 ? at->spare : (*at->data)[src];
                (dst < 0 ? at->spare : (*at->data)[dst]) = v;
            },
            &ctx, paged, first, last);
        check(d, "callback");
    }
}

TEST_F(ApplyOrderTest, PartialElementCopiesKeepTheRestInPlace) {
    // The key must stay the first member, since a partial copy takes the leading bytes of an
    // element.
    struct Item {
        int key;
        int tag;
    };
    std::vector<Item> items = {{0, 0}, {1, 10}, {2, 20}, {3, 30}};
    // Slot 1 takes the key of 3, slot 2 that of 1 and slot 3 that of 2. The stride is still the
    // whole Item, though only an int is copied.
    const int order[] = {0, 3, 1, 2};
    applyOrder(items.data(), sizeof(Item), sizeof(int), order, 1, 3);
    EXPECT_EQ(items[1].key, 3);
    EXPECT_EQ(items[2].key, 1);
    EXPECT_EQ(items[1].tag, 10);  // only the first four bytes moved
}

TEST_F(ApplyOrderTest, AnOrderThatIsNoPermutationEndsTheWalk) {
    std::vector<std::string> items = {"", "a", "b", "c", "d"};
    StringMover mover(items);
    // 3 is named twice and 1 by nothing, so the chain 1, 2, 3, 3 doesn't come back to its start; 9
    // lies outside 1..4.
    NaxMM::IntArray order = orderOf({0, 2, 3, 3, 9});
    // True comes back even for this order, so the result doesn't tell whether the order was a
    // permutation.
    EXPECT_TRUE(applyOrder(mover, order, 4));
    // The limit is loose on purpose of the check: the walk must end, while the resulting
    // arrangement is left open.
    EXPECT_LT(mover.copies, 20);
}

TEST_F(ApplyOrderTest, StoredPointsSortAndMove) {
    NaxMM::Array<FloatPoint> points(10);
    const float xs[] = {0, 3, 1, 3, 2, 1};
    for (int i = 1; i <= 5; ++i)
        points.set(i, FloatPoint(xs[i], static_cast<float>(-i), 0));
    NaxMM::IntArray order(6);
    for (int i = 1; i <= 5; ++i)
        order.set(i, i);
    // The second order starts reversed, so agreement shows that neither the method nor the
    // starting order affects the result.
    NaxMM::IntArray again(6);
    for (int i = 1; i <= 5; ++i)
        again.set(i, 6 - i);
    // Both sorts rearrange only the order and read the same points. Equal x falls back to y,
    // giving 5, 2, 4, 3, 1.
    EXPECT_TRUE(quickSortPoints(order, points, 5));
    EXPECT_TRUE(exchangeSortPoints(again, points, 5));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(order.get(i), again.get(i)) << i;  // no ties: one order
    applyOrderPoints(points, order, 1, 5);
    // The expected lists count from 0 and the points from 1, hence i - 1 below.
    const float sortedX[] = {1, 1, 2, 3, 3};
    const float sortedY[] = {-5, -2, -4, -3, -1};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(points.get(i).x, sortedX[i - 1]) << i;
        EXPECT_EQ(points.get(i).y, sortedY[i - 1]) << i;
    }
}

}  // namespace
