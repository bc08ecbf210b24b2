/*
 * Checks a table whose slots are spread over pages: page sizing, growth and shrinking, access
 * outside the count, growth that keeps replaced buffers, and the untyped routines that allocate,
 * copy and clear pages. The constructor takes the last index, so PagedArray<int>(4) has 5 slots. A
 * resize without a limit may overshoot, one with -1 is exact, and one with a positive limit either
 * leaves the count or sets it to that limit.
 */
#include "runtime/paged_array.h"

#include <gtest/gtest.h>

#include "support/host_fixture.h"

namespace {

TEST(PagedTable, PageShiftIsTheSmallestPageAbove12288Bytes) {
    struct Case {
        int slotSize, shift;
    };
    // A page has 2^shift slots and must exceed 12288 bytes: 24-byte slots need 1024 of them, since
    // 512 give exactly 12288. The shift is at least 1, so slots of 12289 bytes still come two to a
    // page.
    for (const Case& c : {Case{1, 14}, Case{4, 12}, Case{8, 11}, Case{24, 10}, Case{12289, 1},
                          Case{12288, 1}, Case{3, 13}}) {
        EXPECT_EQ(pagedPageShift(c.slotSize), c.shift) << c.slotSize;
    }
    EXPECT_EQ(PagedArray<int>::kDefaultShift, 12);
    EXPECT_EQ(PagedArray<double>::kDefaultShift, 11);
}

TEST(PagedTable, GrowingResizeDoublesUpToThePageBoundary) {
    struct Case {
        int count, wanted, expected;
    };
    // The count doubles until it reaches the wanted one: 1000 goes over 2000 and 4000 to 8000.
    // From 4097 doubling would give 8194, which is cut to the page boundary 8192. A smaller wanted
    // count changes nothing, and an empty table goes straight to 1.
    for (const Case& c :
         {Case{3, 6, 6}, Case{3, 4, 6}, Case{4097, 4098, 8192}, Case{5000, 4096, 5000},
          Case{0, 1, 1}, Case{1000, 4096, 8000}, Case{4096, 4097, 8192}}) {
        PagedArray<int> table(c.count - 1);
        ASSERT_EQ(table.count(), c.count);
        table.resize(c.wanted);
        EXPECT_EQ(table.count(), c.expected) << c.count << " -> " << c.wanted;
    }
}

TEST(PagedTable, SlotsSurviveGrowthAndShrinkAndNewSlotsAreZero) {
    PagedArray<int> table(2);  // count 3
    table.set(1, 7);
    table.set(2, 9);
    EXPECT_EQ(table.count(), 3);
    for (int i = 3; i < 20000; ++i)
        table.set(i, i);
    EXPECT_EQ(table.get(1), 7);
    EXPECT_EQ(table.get(19999), 19999);
    // Growth went past the last index written, so the final slot was never set and must read zero.
    EXPECT_EQ(table.get(table.count() - 1), 0);
    EXPECT_EQ(table.pageSlots(table.pageCount() - 1),
              table.count() - (table.pageCount() - 1) * 4096);

    table.resize(5000, -1);  // exact: pages beyond go, the last one is cut
    EXPECT_EQ(table.count(), 5000);
    EXPECT_EQ(table.pageCount(), 2);
    // 5000 slots are one full page of 4096 and 904 more.
    EXPECT_EQ(table.pageSlots(1), 904);
    EXPECT_EQ(table.capacity(), 2);  // fewer than half of the 8 entries stayed in use
    EXPECT_EQ(table.get(4999), 4999);
    EXPECT_EQ(table.get(5000), 0);
    table.resize(6000, -1);  // the cut page grows again with a zero tail
    EXPECT_EQ(table.get(4999), 4999);
    // This slot held 5000 before the cut; the old value must not come back.
    EXPECT_EQ(table.get(5000), 0);
    EXPECT_EQ(table.get(5999), 0);

    table.resize(10, -1);
    EXPECT_EQ(table.capacity(), 2);  // half of them stay: kept
    table.resize(0, -1);
    EXPECT_EQ(table.pageCount(), 0);
    EXPECT_EQ(table.get(0), 0);
}

TEST(PagedTable, PositiveLimit) {
    PagedArray<int> table(99);  // count 100
    table.resize(50, 200);      // already between 50 and 200
    EXPECT_EQ(table.count(), 100);
    table.resize(150, 300);  // below the new count: to the limit
    EXPECT_EQ(table.count(), 300);
    table.resize(10, 20);  // above the limit: to the limit
    EXPECT_EQ(table.count(), 20);
}

TEST(PagedTable, ReadOnlyAccessOutsideAnswersTheSharedNullSlot) {
    PagedArray<double> table(4);
    // The const reference selects the read-only at(); the non-const one is the access for writing.
    const PagedArray<double>& view = table;
    EXPECT_EQ(view.at(5), view.at(1000));
    EXPECT_EQ(*view.at(5), 0.0);
    EXPECT_EQ(view.at(-1), view.at(5));
    EXPECT_EQ(table.get(5), 0.0);
    EXPECT_EQ(table.count(), 5);  // reading never grows
}

TEST(PagedTable, NegativeWriteIsReportedAndGoesNowhere) {
    ScopedHost scoped;
    auto* handler = new RecordingAssertHandler;
    scoped.host().addService(INaxAssertHandlerCB::kInterfaceName, handler);
    PagedArray<int> table(4);
    *table.at(-1) = 5;
    EXPECT_EQ(handler->count(), 1u);
    EXPECT_EQ(table.count(), 5);
    // The 5 must not have landed in the shared null slot, or later reads outside the table would
    // return it.
    EXPECT_EQ(*static_cast<const PagedArray<int>&>(table).at(-1), 0);
}

// Growth while readers may hold the old buffers keeps them alive until they
// are released (AddressSanitizer sees any read of a freed buffer).
TEST(PagedTable, RetiringGrowthKeepsTheOldBuffers) {
    PagedArray<int> table(99);  // one short page of 100 slots
    for (int i = 0; i < 100; ++i)
        table.set(i, i + 1);
    const int* oldPage = table.page(0);
    table.resizeRetiring(50000);
    EXPECT_TRUE(table.hasRetired());
    // The short page had to be replaced by a longer one, yet the old address stays readable until
    // releaseRetired().
    EXPECT_NE(table.page(0), oldPage);
    EXPECT_EQ(oldPage[99], 100);
    EXPECT_EQ(table.load(99), 100);
    EXPECT_EQ(table.load(49999), 0);
    table.publish(49999, 5);
    EXPECT_EQ(table.get(49999), 5);
    table.resizeRetiring(10, -1);
    EXPECT_EQ(table.load(9), 10);
    // Slot 10 held 11 before the shrink; beyond the count a load gives zero.
    EXPECT_EQ(table.load(10), 0);
    table.releaseRetired();
    EXPECT_FALSE(table.hasRetired());
}

TEST(PagedTable, CopyAndClearRoutines) {
    void** pagesOfTable = nullptr;
    int count = 0;
    pagedAlloc(&pagesOfTable, 4, 12, 9001, &count, true);
    EXPECT_EQ(count, 3);
    // Slot 9000, the last of 9001: two pages cover 8192 slots, and 8192 + 808 = 9000.
    static_cast<int*>(pagesOfTable[2])[808] = 4;
    void** copied = nullptr;
    pagedCopy(&copied, pagesOfTable, 4, 12, 9001, &count);
    EXPECT_EQ(static_cast<int*>(copied[2])[808], 4);
    pagedClear(copied, 4, 12, 9001);
    EXPECT_EQ(static_cast<int*>(copied[2])[808], 0);
    pagedFree(copied, 12, 9001);
    pagedFree(pagesOfTable, 12, 9001);
}

}  // namespace
