// The orienter's heap against a brute-force maximum under random pushes,
// pops and priority rises, with its handles kept right throughout; and its
// tie rule: equal priorities never change places.

#include "analysis/orient_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

struct Priorities {
    std::vector<float> value;
    static float of(const void* self, int point) {
        return static_cast<const Priorities*>(self)->value[static_cast<size_t>(point)];
    }
};

TEST(OrientHeap, MatchesABruteForceMaximum) {
    constexpr int kPoints = 2000;
    std::mt19937 random(7);
    // Few distinct values, so that ties are common.
    std::uniform_int_distribution<int> level(0, 40);
    Priorities p;
    p.value.assign(kPoints + 1, 0.0f);
    OrientHeap heap(&Priorities::of, &p);
    std::vector<int> handle(kPoints + 1, -1);
    std::set<int> inHeap;
    int next = 1;

    const auto checkHandles = [&] {
        for (int point : inHeap)
            ASSERT_EQ(heap.pointAt(heap.slotOf(handle[static_cast<size_t>(point)])), point);
        for (int slot = 1; slot < heap.count(); ++slot)
            ASSERT_LE(p.value[static_cast<size_t>(heap.pointAt(slot))],
                      p.value[static_cast<size_t>(heap.pointAt((slot - 1) / 2))]);
    };

    // A first batch pushed unsifted and heapified, as the orienter fills it.
    for (; next <= 500; ++next) {
        p.value[static_cast<size_t>(next)] = static_cast<float>(level(random)) / 10.0f - 4.0f;
        handle[static_cast<size_t>(next)] = heap.push(next, false);
        inHeap.insert(next);
    }
    heap.heapify();
    checkHandles();

    for (int step = 0; step < 20000; ++step) {
        const int action = static_cast<int>(random() % 10);
        if (action < 2 && next <= kPoints) {
            p.value[static_cast<size_t>(next)] = static_cast<float>(level(random)) / 10.0f;
            handle[static_cast<size_t>(next)] = heap.push(next, true);
            inHeap.insert(next++);
        } else if (action < 4 && !inHeap.empty()) {
            float best = -1e30f;
            for (int point : inHeap)
                best = std::max(best, p.value[static_cast<size_t>(point)]);
            const int popped = heap.pop();
            ASSERT_EQ(inHeap.erase(popped), 1u);
            ASSERT_EQ(p.value[static_cast<size_t>(popped)], best) << "step " << step;
        } else if (!inHeap.empty()) {
            // Raise (or lower) a random point's priority and update it.
            auto it = inHeap.begin();
            std::advance(it, static_cast<long>(random() % inHeap.size()));
            p.value[static_cast<size_t>(*it)] += static_cast<float>(level(random) - 15) / 10.0f;
            heap.update(handle[static_cast<size_t>(*it)]);
        }
        ASSERT_EQ(heap.count(), static_cast<int>(inHeap.size()));
        if (step % 500 == 0) checkHandles();
    }
    checkHandles();
    while (!heap.empty())
        heap.pop();
    EXPECT_EQ(heap.pop(), 0) << "an empty heap answers 0";
}

TEST(OrientHeap, EqualPrioritiesStayInPlaceAndSlotsKeepTheirHandles) {
    Priorities p;
    p.value.assign(8, 1.0f);
    OrientHeap heap(&Priorities::of, &p);
    for (int point = 1; point <= 5; ++point)
        EXPECT_EQ(heap.push(point, true), point - 1) << "new handles while slots grow";
    // The top goes; the last slot moves up and stays there on a tie.
    std::vector<int> order;
    while (!heap.empty())
        order.push_back(heap.pop());
    EXPECT_EQ(order, (std::vector<int>{1, 5, 4, 3, 2}));
    // Slots are reused with the handles formerly theirs.
    const int h = heap.push(6, true);
    EXPECT_EQ(heap.slotOf(h), 0);
    EXPECT_EQ(heap.handlesIssued(), 5);
    // A strictly greater priority moves up through its handle.
    const int h7 = heap.push(7, true);
    EXPECT_EQ(heap.slotOf(h7), 1);
    p.value[7] = 2.0f;
    heap.update(h7);
    EXPECT_EQ(heap.slotOf(h7), 0);
    EXPECT_EQ(heap.pop(), 7);
    EXPECT_EQ(heap.pop(), 6);
}

}  // namespace
