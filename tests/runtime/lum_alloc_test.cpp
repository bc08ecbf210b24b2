/*
 * Checks the allocation functions for counted arrays: what size they settle on between a minimum
 * and a maximum, which elements survive, and that added elements are zero. The reallocation tests
 * run on a fake heap that can refuse requests and records a process end instead of carrying it
 * out, so a failed allocation returns to the test and its result can be examined. The capacity
 * helpers are pure arithmetic and, like the trace test, need no fake heap.
 */
#include "runtime/lum_alloc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "numbered_buffer.h"
#include "runtime/fake_heap.h"
#include "support/host_fixture.h"

namespace {

class LumReallocTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Installing also resets the limits and the recorded calls, so nothing carries over from
        // an earlier test.
        FakeHeap::install();
    }
    void TearDown() override {
        // The real functions come back before the host is taken down, in the reverse order of
        // SetUp.
        FakeHeap::uninstall();
        HostTest::TearDown();
    }
};

// expected is the size in elements that the call returns, and nullAfter tells whether the buffer
// is gone afterwards.
struct ReallocCase {
    const char* name;
    int minNewSize;
    int maxNewSize;
    int expected;
    bool nullAfter;
};

TEST_F(LumReallocTest, CasesFromTenElements) {
    // The maximum matters only when the minimum exceeds the current 10 elements: 8 to 20 changes
    // nothing, while 20 to 100 goes all the way to 100.
    const ReallocCase cases[] = {
        {"equal to current: nothing changes", 10, 50, 10, false},
        {"shrink to 5", 5, 5, 5, false},
        {"shrink to 0 frees", 0, 0, 0, true},
        {"big enough: no growth toward the maximum", 8, 20, 10, false},
        {"grow to the maximum", 20, 100, 100, false},
        {"maximum -1 means the minimum", 20, -1, 20, false},
    };
    for (const ReallocCase& c : cases) {
        SCOPED_TRACE(c.name);
        int* buffer = numbered(10);
        int* before = buffer;
        const int result = lumReallocT(buffer, 10, c.minNewSize, c.maxNewSize);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(buffer == nullptr, c.nullAfter);
        // With an unchanged size the block must not move, since callers may hold pointers into it.
        if (c.expected == 10) {
            EXPECT_EQ(buffer, before);
        }
        if (buffer) {
            // After a shrink to 5 the first 5 elements are compared. The zero check covers the
            // elements from 10 up and has nothing to look at unless the buffer grew.
            EXPECT_TRUE(keeps(buffer, std::min(10, result)));
            EXPECT_TRUE(zeroFrom(buffer, 10, result));
        }
        lumFree(buffer);
    }
    EXPECT_EQ(asserts().count(), 0u);
}

TEST_F(LumReallocTest, MaximumBelowMinimumIsReportedAndTheMinimumHolds) {
    int* buffer = numbered(10);
    // The call breaks the rule on entry and again on the growth path, hence two reports. It still
    // grows, to the minimum of 20, and ignores the maximum of 15.
    EXPECT_EQ(lumReallocT(buffer, 10, 20, 15), 20);
    EXPECT_TRUE(keeps(buffer, 10));
    EXPECT_TRUE(zeroFrom(buffer, 10, 20));
    const auto reports = asserts().reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].expression, "maxNewSize >= minNewSize");
    EXPECT_EQ(reports[0].file, "lumrealloc");
    EXPECT_EQ(reports[0].line, 397);
    EXPECT_EQ(reports[1].expression, "minNewSize > curSize && maxNewSize >= minNewSize");
    EXPECT_EQ(reports[1].line, 430);
    lumFree(buffer);
}

TEST_F(LumReallocTest, NothingToKeepGivesAFreshZeroedBuffer) {
    // No buffer, and a present buffer with a current size of 0 (the old one
    // is freed, not lost: the address sanitizer would report the leak).
    int* none = nullptr;
    // With nothing to keep, the minimum of 6 is taken and not the maximum of 12, unlike when a
    // filled buffer grows.
    EXPECT_EQ(lumReallocT(none, 0, 6, 12), 6);
    EXPECT_TRUE(zeroFrom(none, 0, 6));
    int* stale = numbered(8);
    EXPECT_EQ(lumReallocT(stale, 0, 6, 12), 6);
    EXPECT_TRUE(zeroFrom(stale, 0, 6));
    lumFree(none);
    lumFree(stale);
}

TEST_F(LumReallocTest, FailedShrinkKeepsTheOldBlock) {
    int* buffer = numbered(10);
    int* before = buffer;
    // With a limit of 0, every reallocation of at least one byte fails.
    FakeHeap::reallocLimit = 0;
    // The old block is larger than needed, so it can serve for the 4 elements and the call still
    // reports success.
    EXPECT_EQ(lumReallocT(buffer, 10, 4, 4), 4);
    EXPECT_EQ(buffer, before);
    EXPECT_TRUE(keeps(buffer, 4));
    lumFree(buffer);
}

TEST_F(LumReallocTest, NegativeSizesAreAllocationFailures) {
    testing::internal::CaptureStderr();
    // A non-null marker that is never dereferenced; it shows that the failing call itself sets the
    // pointer to null.
    void* buffer = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(lumMalloc(&buffer, -4, 10), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(lumMalloc(&buffer, 4, -10), 0);
    int* kept = numbered(4);
    // A failed reallocation returns 0 but leaves the old block and its contents in place, so the
    // caller still has to free it.
    EXPECT_EQ(lumReallocT(kept, 4, -8, -8), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("you have run out of memory"),
              std::string::npos);
    // One recorded process end for each of the three failing calls.
    ASSERT_EQ(FakeHeap::exits().size(), 3u);
    for (const auto& exit : FakeHeap::exits())
        EXPECT_EQ(exit.code, -1);
    EXPECT_TRUE(keeps(kept, 4));
    lumFree(kept);
}

TEST_F(LumReallocTest, ByteSizesDoNotWrapAt32Bits) {
    // 65536 x 65537 bytes overflow 32 bits; the request must reach the heap
    // whole (where the fake refuses it) rather than as a small wrapped size.
    FakeHeap::mallocLimit = size_t{1} << 32;
    void* buffer = nullptr;
    testing::internal::CaptureStderr();
    // The product is 4295032832, which is 65536 above the limit of 2^32. Wrapped to 32 bits it
    // would be 65536, and the heap would grant it.
    EXPECT_EQ(lumMalloc(&buffer, 65536, 65537), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(FakeHeap::exits().size(), 1u);
}

TEST(LumCapacity, DoubleCapacity) {
    // A capacity of zero or less starts from 1 and doubles until the need is met: 1, 2, 4, 8 for 5
    // elements. One that already suffices is kept, and where doubling would overflow an int the
    // result is INT_MAX.
    EXPECT_EQ(lumDoubleCapacity(0, 5), 8);
    EXPECT_EQ(lumDoubleCapacity(6, 5), 6);
    EXPECT_EQ(lumDoubleCapacity(-3, 2), 2);
    EXPECT_EQ(lumDoubleCapacity(1 << 30, (1 << 30) + 1), INT_MAX);
}

TEST(LumCapacity, GrowCapacity) {
    int capacity = 10;
    EXPECT_TRUE(lumGrowCapacity(10, &capacity, 4));
    EXPECT_EQ(capacity, 20);
    capacity = 0;
    // The new capacity must exceed the 10 elements in use, so doubling from an empty start stops
    // at 16.
    lumGrowCapacity(10, &capacity, 4);
    EXPECT_EQ(capacity, 16);
    capacity = 30;
    lumGrowCapacity(10, &capacity, 4);
    EXPECT_EQ(capacity, 30);  // already above: kept

    // Above 4 MB the growth slows: a 6 MB array grows by half per step,
    // 40 MB by a quarter, 300 MB by an eighth.
    const int sizes[][2] = {{6 << 20, 9 << 20}, {40 << 20, 50 << 20}, {300 << 20, 345600 << 10}};
    // An element size of 1 makes the element counts equal to bytes. An eighth more than 300 MB is
    // 337.5 MB, written as 345600 << 10.
    for (const auto& size : sizes) {
        capacity = size[0];
        lumGrowCapacity(size[0], &capacity, 1);
        EXPECT_EQ(capacity, size[1]);
    }
    // Never above INT_MAX elements.
    capacity = INT_MAX - 10;
    lumGrowCapacity(INT_MAX - 10, &capacity, 1);
    EXPECT_EQ(capacity, INT_MAX);
}

TEST(LumAllocTrace, PrintsOneLinePerCall) {
    testing::internal::CaptureStdout();
    // The flag is global, so it is switched off again before the test ends; otherwise later tests
    // would print as well.
    lumAllocTrace = true;
    void* buffer = nullptr;
    lumMalloc(&buffer, 4, 3);
    // The line shows the element size, the old count, the new count and the bytes. The new count
    // is the maximum of 6, as growth was needed, which makes 24 bytes.
    lumRealloc(&buffer, 4, 3, 5, 6);
    lumAllocTrace = false;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "lumMalloc: 4 : 3 : 12\nlumRealloc: 4 : 3 : 6 : 24\n");
    lumFree(buffer);
}

}  // namespace
