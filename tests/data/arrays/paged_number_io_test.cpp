/*
 * Checks the byte form of paged tables and arrays of numbers: a four-byte count, high byte first,
 * then the values from index 0 on. formOf produces these bytes, and the tests read them back into
 * containers that are empty, larger or already filled. Bad counts and streams that run out must
 * make the reader answer false.
 */
#include "data/arrays/paged_number_io.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/bin_test_devices.h"
#include "support/paged_fixture.h"

namespace {

template <class Container>
std::vector<unsigned char> formOf(const Container& container) {
    BinMemoryOutput out;
    writePagedNumbers(out, container);
    return std::vector<unsigned char>(out.data(), out.data() + out.size());
}

TEST(PagedNumbers, IntTableOfThreeWrites16Bytes) {
    PagedArray<int> table(2);  // count 3
    table.set(1, 7);
    table.set(2, 9);
    EXPECT_EQ(formOf(table),
              (std::vector<unsigned char>{0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 9}));
}

TEST(PagedNumbers, TablesRoundTripAndGrowOnly) {
    PagedArray<double> table(5000);
    table.set(4999, 2.5);
    table.set(1, -1.0);
    // Reading past the end answers 0 and does not grow the table: the form written next still has
    // 5001 values, indices 0 to 5000.
    EXPECT_EQ(table.get(6000), 0.0);
    const auto bytes = formOf(table);
    ASSERT_EQ(bytes.size(), 4u + 5001u * 8u);

    PagedArray<double> back(9000);  // larger: kept at its count
    back.set(8000, 3.0);
    BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
    ASSERT_TRUE(readPagedNumbers(in, back));
    EXPECT_EQ(back.count(), 9001);
    EXPECT_EQ(back.get(4999), 2.5);
    EXPECT_EQ(back.get(1), -1.0);
    EXPECT_EQ(back.get(8000), 3.0);

    PagedArray<float> floats;
    floats.set(3, 1.25f);
    const auto floatBytes = formOf(floats);
    PagedArray<float> floatsBack;
    BinMemoryInput floatIn(floatBytes.data(), int64_t(floatBytes.size()));
    ASSERT_TRUE(readPagedNumbers(floatIn, floatsBack));
    EXPECT_EQ(floatsBack.get(3), 1.25f);
    EXPECT_GE(floatsBack.count(), floats.count());
}

TEST(PagedNumbers, ReadersFailOnRefusedCountsAndShortStreams) {
    const std::vector<std::vector<unsigned char>> cases = {
        {0x80, 0, 0, 1},           // negative
        {0, 0, 0, 3, 0, 0, 0, 1},  // 3 promised, 1 there
        {0, 0, 1},                 // no count
    };
    for (const auto& bytes : cases) {
        PagedArray<int> table(1);
        table.set(1, 5);
        BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
        EXPECT_FALSE(readPagedNumbers(in, table));
        // The count is refused before the table is touched, so both its size and its old value
        // survive.
        EXPECT_EQ(table.count(), 2);
        EXPECT_EQ(table.get(1), 5);
    }
}

TEST(PagedNumbers, ShortStreamFailsEvenWhenTheCountPassed) {
    // An input of unknown size lets the count through; the values run out.
    UnsizedInput in(std::string("\0\0\0\3\0\0\0\7\0\0", 10));
    PagedArray<int> table;
    EXPECT_FALSE(readPagedNumbers(in, table));

    // The count is 2, but only one float follows, 0x3f800000 or 1.0.
    UnsizedInput floats(std::string("\0\0\0\2\x3f\x80\0\0", 8));
    PagedArray<float> floatTable;
    EXPECT_FALSE(readPagedNumbers(floats, floatTable));
}

using PagedFloatsTest = PagedTest;

TEST_F(PagedFloatsTest, FloatArrayFormRoundTrip) {
    NaxMM::Array<float> array(3000);
    array.set(0, 0.5f);
    array.set(5000, -2.0f);
    const auto bytes = formOf(array);
    // The array is written at its full size of 6144, not at the 3000 it was made for.
    ASSERT_EQ(bytes.size(), 4u + 6144u * 4u);
    EXPECT_EQ(bytes[2], 0x18);  // 6144 = 0x1800

    NaxMM::Array<float> back(20000);
    back.set(15000, 1.0f);
    BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
    ASSERT_TRUE(readPagedNumbers(in, back));
    // Unlike the table above, an Array takes the size found in the stream, so this one shrinks and
    // its value at 15000 goes.
    EXPECT_EQ(back.size(), 6144);
    EXPECT_EQ(back.get(0), 0.5f);
    EXPECT_EQ(back.get(5000), -2.0f);
    EXPECT_EQ(back.get(1), 0.0f);

    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 100);
    // The size 0x00001800 becomes 0x80001800, which is negative as a signed int.
    cut[0] = 0x80;  // negative size
    NaxMM::Array<float> kept(10);
    kept.set(3, 4.0f);
    BinMemoryInput bad(cut.data(), int64_t(cut.size()));
    EXPECT_FALSE(readPagedNumbers(bad, kept));
    EXPECT_EQ(kept.get(3), 4.0f);
    EXPECT_EQ(kept.size(), 6144);

    UnsizedInput shortValues(std::string("\0\0\0\5\x3f\x80\0\0", 8));
    EXPECT_FALSE(readPagedNumbers(shortValues, kept));
}

}  // namespace
