/*
 * Checks a growable stack whose items start at index 1, which is why a stack made for n items has
 * a capacity of n + 1. The count and the capacity are separate: writing to a high slot grows the
 * storage without changing the count, and pushes go on from the count. The tests follow this
 * through growth, copying, shrinking and swapping, then through the int forms that hold triangle
 * handles, and end with the binary form, where a refused read and a read that breaks off leave
 * different states.
 */
#include "runtime/iter_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "frame/lum_cstring.h"
#include "geometry/or_tri.h"
#include "runtime/nax_mm_array.h"
#include "support/paged_fixture.h"

TEST(IterStack, NumericGrowthKeepsItemsAndZeroesNewSlots) {
    IterStack<int> stack(3);  // capacity 4
    EXPECT_EQ(stack.capacity(), 4);
    for (int i = 1; i <= 3; ++i)
        stack.push(i * 10);
    // Index 7 needs 8 slots, so at doubles the capacity from 4. The count stays 3, and the next
    // push goes to slot 4 although slot 7 is in use.
    stack.at(7) = 70;
    EXPECT_EQ(stack.capacity(), 8);
    EXPECT_EQ(stack[1], 10);
    EXPECT_EQ(stack[3], 30);
    EXPECT_EQ(stack[5], 0);
    // item is the reading form: beyond the capacity it answers 0.
    EXPECT_EQ(stack.item(100), 0);
    EXPECT_EQ(stack.count(), 3);
    stack.push(40);
    EXPECT_EQ(*stack.top(), 40);
}

TEST(IterStack, PopOnEmptyKeepsCountZero) {
    IterStack<int> stack;
    EXPECT_EQ(stack.pop(), 0);
    EXPECT_EQ(stack.count(), 0);
    stack.push(5);
    stack.push(6);
    // Dropping more items than there are stops at an empty stack; a negative count would make the
    // next push write before the first item.
    stack.drop(5);
    EXPECT_TRUE(stack.isEmpty());
}

TEST(IterStack, ClassItemsGrowByAssignment) {
    IterStack<LumCString> stack(1);
    stack.push(LumCString("one"));
    stack.push(LumCString::borrowed("two"));
    // Three items and the unused slot 0 need 4 slots, so the strings have moved to new storage by
    // now. The borrowed one must still be borrowed after the move, or the stack would free memory
    // it does not own.
    stack.push(LumCString("three"));
    EXPECT_EQ(stack.capacity(), 4);
    EXPECT_STREQ(stack[1].c_str(), "one");
    EXPECT_STREQ(stack[2].c_str(), "two");
    EXPECT_FALSE(stack[2].isOwned());
    // The later items move down by one, so "two" takes slot 1 and "three" becomes the top.
    stack.removeAt(1);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_STREQ(stack[1].c_str(), "two");
    EXPECT_STREQ(stack.pop().c_str(), "three");
}

// ---- copying, growth helpers and the int forms -------------------------------

namespace {

IterStack<int> stackOf(std::initializer_list<int> items, int n = 0) {
    IterStack<int> stack(n);
    for (int item : items)
        stack.push(item);
    return stack;
}

std::vector<int> itemsOf(const IterStack<int>& stack) {
    // Slot 0 is not an item, so the range starts one past data().
    return std::vector<int>(stack.data() + 1, stack.data() + 1 + stack.count());
}

TEST(IterStackCopy, CapacityFollowsTheCount) {
    struct Case {
        int count, capacity, expected;
    };
    // The copy's capacity is the count plus one but at least 10, and never more than the source's.
    // Thus 3 items in 50 slots give 10, 3 in 5 give 5, and 20 in 50 give 21.
    for (const Case& c : {Case{3, 50, 10}, Case{3, 5, 5}, Case{0, 1, 1}, Case{20, 50, 21},
                          Case{20, 21, 21}, Case{10, 11, 11}, Case{10, 40, 11}}) {
        IterStack<int> source(c.capacity - 1);
        for (int i = 1; i <= c.count; ++i)
            source.push(i * 7);
        // If a push had grown the source, the case would no longer test the capacity it names.
        ASSERT_EQ(source.capacity(), c.capacity);
        const IterStack<int> copy(source);
        EXPECT_EQ(copy.capacity(), c.expected) << c.count << "/" << c.capacity;
        EXPECT_EQ(itemsOf(copy), itemsOf(source));
    }
    IterStack<LumCString> names(30);
    names.push(LumCString("a"));
    const IterStack<LumCString> copied(names);
    EXPECT_EQ(copied.capacity(), 10);
    EXPECT_STREQ(copied[1].c_str(), "a");
}

TEST(IterStackCopy, AssignTakesExactlyTheCountPlusOne) {
    IterStack<int> target(100);
    target.push(1);
    // Unlike the copy constructor, assignment has no floor of 10 slots and does not keep the
    // larger storage: 101 slots become 4.
    target = stackOf({4, 5, 6});
    EXPECT_EQ(target.capacity(), 4);
    EXPECT_EQ(itemsOf(target), (std::vector<int>{4, 5, 6}));
    // Assigning a stack to itself must not release the items before they are copied.
    target.assign(target);
    EXPECT_EQ(itemsOf(target), (std::vector<int>{4, 5, 6}));
}

TEST(IterStackGrowth, EnsureSetGrowReserveClearAllSwap) {
    IterStack<int> stack(3);
    stack.ensure(7);
    EXPECT_EQ(stack.capacity(), 8);
    // The capacity doubles until index 20 fits: 8, 16, 32.
    stack.setGrow(20, 5);
    EXPECT_EQ(stack.capacity(), 32);
    EXPECT_EQ(stack.item(20), 5);
    stack.push(1);
    stack.push(2);
    // Two slots leave room for index 1 alone, so the second item is lost and the count drops to 1.
    EXPECT_EQ(stack.reserve(2), 2);  // shrinks; the count follows
    EXPECT_EQ(stack.count(), 1);
    // When storage has to grow, it goes straight to the maximum of 40, not to the minimum of 10.
    EXPECT_EQ(stack.reserve(10, 40), 40);
    EXPECT_EQ(stack.item(39), 0);
    EXPECT_EQ(stack.reserve(5, 100), 40);  // already big enough
    EXPECT_EQ(stack.reserve(5, 8), 8);     // above the maximum: cut to it
    // The slots are zeroed as well as the count, which the read of slot 1 shows.
    stack.clearAll();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stack.item(1), 0);

    IterStack<int> other = stackOf({9});
    stack.push(3);
    stack.swap(other);
    EXPECT_EQ(itemsOf(stack), (std::vector<int>{9}));
    EXPECT_EQ(itemsOf(other), (std::vector<int>{3}));
}

TEST(IterStackOrTri, FlipReverseAndRemap) {
    // The order is reversed and the lowest bit of each item toggled: 2, 5, 9 becomes 9, 5, 2 and
    // then 8, 4, 3. For 16, 17 the two steps cancel out.
    IterStack<int> stack = stackOf({2, 5, 9});
    EXPECT_TRUE(stack.reverseWithFlip());
    EXPECT_EQ(itemsOf(stack), (std::vector<int>{8, 4, 3}));
    IterStack<int> even = stackOf({16, 17});
    even.reverseWithFlip();
    EXPECT_EQ(itemsOf(even), (std::vector<int>{16, 17}));
    IterStack<int> empty;
    EXPECT_FALSE(empty.reverseWithFlip());

    IterStack<int> versions = stackOf({8 | 0, 8 | 1, 8 | 2, 8 | 3, 8 | 4, 8 | 5});
    // This flip works on the version in the low three bits and differs from the one above: 0 and 1
    // change places, as do 2 and 5, and 3 and 4. The triangle number, 1 here, stays.
    versions.flipAll();
    EXPECT_EQ(itemsOf(versions), (std::vector<int>{9, 8, 13, 12, 11, 10}));
}

using IterStackMapTest = PagedTest;

TEST_F(IterStackMapTest, RemapThroughPagedMaps) {
    NaxMM::Array<int> map(10);
    map.set(1, 40);
    map.set(3, 0);
    map.set(4, 7 << 3 | 2);  // triangle 4 becomes triangle 7, version 2
    IterStack<int> indices = stackOf({1, 3, 100000, -2, 4});
    // An index is replaced when the map has a non-zero entry for it. 3 maps to 0, while 100000 and
    // -2 lie outside the map, so all three stay; 4 becomes 7 << 3 | 2, which is 58.
    indices.remap(map);
    EXPECT_EQ(itemsOf(indices), (std::vector<int>{40, 3, 100000, -2, 58}));

    // Handles: version code applied to the new handle of their triangle.
    IterStack<int> handles = stackOf({4 << 3 | 0, 4 << 3 | 1, 4 << 3 | 2, 900000 << 3 | 1});
    // Here the map is looked up by triangle number, the handle shifted right by 3. Triangle 900000
    // is outside the map and, unlike in remap, is not kept: it counts as handle 0, to which the
    // version is still applied.
    handles.remapAll(map);
    EXPECT_EQ(itemsOf(handles),
              (std::vector<int>{int(OrTri(7, 2).value), int(OrTri(7, 2).sym().value),
                                int(OrTri(7, 2).enext().value), int(OrTri(0u).sym().value)}));
}

TEST(IterStackBinary, RoundTripAndRefusedCounts) {
    BinMemoryOutput out;
    const IterStack<int> stack = stackOf({5, -6, 7});
    ASSERT_TRUE(stack.write(out));
    const std::vector<unsigned char> bytes(out.data(), out.data() + out.size());
    // Four bytes of count and three values of four bytes each, all with the highest byte first.
    // Byte 3 is thus the low byte of the count, and byte 8 the top byte of -6.
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[3], 3);
    EXPECT_EQ(bytes[8], 0xFF);

    BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
    IterStack<int> read(1);
    ASSERT_TRUE(read.read(in));
    EXPECT_EQ(itemsOf(read), (std::vector<int>{5, -6, 7}));
    EXPECT_EQ(read.item(0), 0);

    struct Case {
        std::vector<unsigned char> bytes;
        int expectedCount;
    };
    const Case refused[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, 2},              // negative
        {{0x00, 0x00, 0x01, 0x00, 0, 0, 0, 1}, 2},  // 256 promised, 1 there
        {{0x00, 0x00}, 2},                          // no count
    };
    // A count that is missing, negative or larger than the input can hold is refused before the
    // stack is touched, so the old items survive.
    for (const Case& c : refused) {
        IterStack<int> kept = stackOf({1, 2});
        BinMemoryInput input(c.bytes.data(), int64_t(c.bytes.size()));
        EXPECT_FALSE(kept.read(input));
        EXPECT_EQ(itemsOf(kept), (std::vector<int>{1, 2}));
    }
}

TEST(IterStackBinary, ShortReadAfterAllocationLeavesCountZero) {
    // An input of unknown size lets the count pass; the values run short.
    struct Unsized : BinInput {
        // The count promises 3 values, but the bytes of just one follow.
        std::vector<unsigned char> bytes{0, 0, 0, 3, 0, 0, 0, 1};
        size_t at = 0;
        int read(void* dst, int len) override {
            const int n = std::min<int>(len, int(bytes.size() - at));
            std::memcpy(dst, bytes.data() + at, size_t(n));
            at += size_t(n);
            return n;
        }
        int64_t tell() override { return int64_t(at); }
        bool seek(int64_t, bool) override { return false; }
        bool isGood() override { return true; }
        void close() override {}
    } input;
    IterStack<int> stack = stackOf({1, 2});
    // By now the storage has been prepared for the new items, so the old ones cannot be kept as in
    // the refused cases. A count of zero keeps the partly read values from passing as items.
    EXPECT_FALSE(stack.read(input));
    EXPECT_EQ(stack.count(), 0);
}

}  // namespace
