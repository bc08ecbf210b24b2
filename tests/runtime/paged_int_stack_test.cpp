/*
 * Checks a stack of ints kept in a paged table: pushing and reading, assignment between stacks
 * with different page sizes, and the binary form. Values are numbered from 1 and slot 0 holds
 * none, so get(0) and reads outside the stack give 0. A failed read leaves the stack alone if the
 * count is refused, but empties it if the values run out later.
 */
#include "runtime/paged_int_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"

namespace {

std::vector<unsigned char> byteVectorOf(BinMemoryOutput& out) {
    return std::vector<unsigned char>(out.data(), out.data() + out.size());
}

TEST(PagedIntStack, PushGetAndAssignAcrossPages) {
    PagedIntStack stack(3, 2);  // pages of 4 slots
    EXPECT_EQ(stack.slotCount(), 4);
    for (int i = 1; i <= 10; ++i)
        stack.push(i * i);
    EXPECT_EQ(stack.count(), 10);
    EXPECT_EQ(stack.get(10), 100);
    EXPECT_EQ(stack.get(0), 0);
    EXPECT_EQ(stack.get(stack.slotCount()), 0);
    EXPECT_EQ(stack.get(-1), 0);

    // The target starts with one slot, another page size and a value of its own; assign has to
    // replace that value and make room for ten.
    PagedIntStack copy;
    EXPECT_EQ(copy.slotCount(), 1);
    EXPECT_EQ(copy.table().shift(), 12);
    copy.push(5);
    copy.assign(stack);
    EXPECT_EQ(copy.count(), 10);
    EXPECT_EQ(copy.get(7), 49);
}

TEST(PagedIntStack, BinaryRoundTrip) {
    PagedIntStack stack(1, 3);
    for (int i = 1; i <= 20; ++i)
        stack.push(-i);
    BinMemoryOutput out;
    ASSERT_TRUE(stack.write(out));
    const std::vector<unsigned char> bytes = byteVectorOf(out);
    // Four bytes of count and 20 values of four bytes each. The count is stored with its high byte
    // first, so its low byte is bytes[3]; the page size is not stored, and the reader below uses
    // its own.
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes[3], 20);

    PagedIntStack read;
    BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
    ASSERT_TRUE(read.read(in));
    EXPECT_EQ(read.count(), 20);
    EXPECT_EQ(read.slotCount(), 22);
    EXPECT_EQ(read.get(20), -20);
    EXPECT_EQ(read.get(1), -1);
}

TEST(PagedIntStack, RefusedCountsLeaveTheStackAndShortReadsEmptyIt) {
    // These fail before the stack is touched. In the second, nine values would need 36 bytes and
    // only 4 follow the count.
    const std::vector<std::vector<unsigned char>> refused = {
        {0x80, 0, 0, 0},           // negative
        {0, 0, 0, 9, 0, 0, 0, 1},  // more than the input holds
        {0, 0},                    // no count at all
    };
    for (const auto& bytes : refused) {
        PagedIntStack stack;
        stack.push(4);
        stack.push(5);
        BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
        EXPECT_FALSE(stack.read(in));
        EXPECT_EQ(stack.count(), 2);
        EXPECT_EQ(stack.get(2), 5);
    }

    // An input that does not tell its size and cannot seek, so the count 3 cannot be refused in
    // advance. Only 6 of the 12 value bytes follow, and since isGood() stays true, the short
    // result of read() is the sole sign of the end.
    struct Unsized : BinInput {
        std::vector<unsigned char> bytes{0, 0, 0, 3, 0, 0, 0, 1, 0, 0};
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
    PagedIntStack stack;
    stack.push(4);
    EXPECT_FALSE(stack.read(input));
    // The old value is gone as well: once values are being read, a failure leaves an empty stack
    // and not a partly filled one.
    EXPECT_EQ(stack.count(), 0);
}

}  // namespace
