/*
 * Checks an array whose binary form is a four-byte count followed by its values, high byte first.
 * Reading takes the size from the stream, and a refused read must leave the old contents alone.
 * Resizing and zeroed 48-byte records viewed as a caller's own type are checked as well.
 */
#include "data/arrays/counted_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/arrays/iter_stack48.h"
#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"

namespace {

template <class T>
std::vector<unsigned char> writtenForm(const CountedArray<T>& array) {
    // The bytes are copied into a vector because the output's buffer ends with this function.
    BinMemoryOutput out;
    array.write(out);
    EXPECT_TRUE(out.isGood());
    return std::vector<unsigned char>(out.data(), out.data() + out.size());
}

TEST(CountedArray, StreamFormsRoundTrip) {
    CountedArray<int> ints(3);
    ints[0] = 1;
    ints[1] = -2;
    ints[2] = 300;
    const auto intBytes = writtenForm(ints);
    // 4 bytes of count and 3 * 4 of values. The third value starts at 4 + 2 * 4 = 12, so its bytes
    // 00 00 01 2C put the 1 at 14.
    EXPECT_EQ(intBytes.size(), 16u);
    EXPECT_EQ(intBytes[3], 3);
    EXPECT_EQ(intBytes[14], 1);  // 300 = 0x012C

    CountedArray<double> doubles(2);
    doubles[0] = 1.5;
    doubles[1] = -0.25;
    const auto doubleBytes = writtenForm(doubles);
    EXPECT_EQ(doubleBytes.size(), 20u);
    EXPECT_EQ(doubleBytes[4], 0x3F);  // 1.5 = 0x3FF8...

    CountedArray<float> floats(1);
    floats[0] = 2.0f;
    EXPECT_EQ(writtenForm(floats).size(), 8u);

    // Starts larger than the stored array to show that reading also shrinks.
    CountedArray<int> intsBack(10);
    BinMemoryInput intIn(intBytes.data(), int64_t(intBytes.size()));
    ASSERT_TRUE(intsBack.read(intIn));
    EXPECT_EQ(intsBack.size(), 3);
    EXPECT_EQ(intsBack[2], 300);
    CountedArray<double> doublesBack;
    BinMemoryInput doubleIn(doubleBytes.data(), int64_t(doubleBytes.size()));
    ASSERT_TRUE(doublesBack.read(doubleIn));
    EXPECT_EQ(doublesBack[1], -0.25);
}

TEST(CountedArray, RefusedCountsLeaveTheBufferAndShortValuesFail) {
    const std::vector<std::vector<unsigned char>> refused = {
        {0xFF, 0xFF, 0xFF, 0xFF},                 // n = -1
        {0, 0, 0, 2, 0x3F, 0xF8, 0, 0, 0, 0, 0},  // 2 doubles promised, 7 bytes there
        {0, 0, 0},                                // no count
    };
    for (const auto& bytes : refused) {
        // A new array per case, with 4.0 as a marker, so damage from one refused read can't carry
        // over to the next.
        CountedArray<double> kept(2);
        kept[1] = 4.0;
        BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
        EXPECT_FALSE(kept.read(in));
        EXPECT_EQ(kept.size(), 2);
        EXPECT_EQ(kept[1], 4.0);
    }
}

TEST(CountedArray, ResizeKeepsAndZeroes) {
    CountedArray<int> array(2);
    array[1] = 9;
    array.resize(5);
    EXPECT_EQ(array[1], 9);
    EXPECT_EQ(array[4], 0);
    array.resize(0);
    EXPECT_EQ(array.size(), 0);
    // Size 0 gives up the buffer, so callers must not expect a pointer from an empty array.
    EXPECT_EQ(array.data(), nullptr);
}

TEST(IterStack48, ZeroRecordsSeenAsTheUsersType) {
    // Six doubles fill exactly one 48-byte record.
    struct Fit {
        double a[6];
    };
    IterStack48 stack(4);
    // Asking for 4 gives 5 records, so index 4 is valid; the count starts at 0 and doesn't limit
    // access through as().
    EXPECT_EQ(stack.capacity(), 5);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stack.as<Fit>(4).a[5], 0.0);
    stack.as<Fit>(2).a[1] = 3.0;
    stack.setCount(2);
    EXPECT_EQ(stack.as<Fit>(2).a[1], 3.0);
    IterArray48 plain(1);
    EXPECT_EQ(plain.capacity(), 2);
}

}  // namespace
