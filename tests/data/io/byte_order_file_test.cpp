/*
 * Checks functions that write and read numbers on a C FILE in a stated byte order, LE or BE, one
 * at a time or as arrays. Writers are compared with bytes spelled out by hand, and readers get
 * such bytes through a temporary file. Because both sides are checked against fixed bytes, a
 * mistake made the same way in both cannot hide in a round trip. The remaining tests cover partial
 * data, a count of zero, a null file and a device that refuses data.
 */
#include "data/io/byte_order_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Flushing and rewinding come first because a C stream can't go straight from writing to reading.
// The file is left at its end. The int c keeps EOF distinct from a 0xFF byte.
Bytes fileBytes(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    Bytes bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

// Rewinds so that the caller reads from the first byte. The caller must close the file, which also
// deletes it.
FILE* fileHolding(const Bytes& bytes) {
    FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

// The name is shown when a case fails. The write functions capture the test's local values by
// reference, so a case must not outlive them.
struct WriterCase {
    const char* name;
    std::function<bool(FILE*)> write;
    Bytes expected;
};

TEST(ByteOrderFileTest, WritersProduceTheStatedByteOrder) {
    const short minusTwo = -2;
    const unsigned short ushort = 0xABCD;
    // 0x01020304 has four different bytes, so any wrong order shows. The -1 is the same in each
    // order and serves to check that the second element is written too.
    const int ints[2] = {0x01020304, -1};
    const unsigned uint = 0x80000001u;
    const float one = 1.0f;
    const double oneD = 1.0;
    const std::vector<WriterCase> cases = {
        {"shorts LE", [&](FILE* f) { return fileWriteShortsLE(f, &minusTwo, 1); }, {0xFE, 0xFF}},
        {"short LE", [&](FILE* f) { return fileWriteShortLE(f, &minusTwo); }, {0xFE, 0xFF}},
        {"short BE", [&](FILE* f) { return fileWriteShortBE(f, &minusTwo); }, {0xFF, 0xFE}},
        {"ushort LE", [&](FILE* f) { return fileWriteUShortLE(f, &ushort); }, {0xCD, 0xAB}},
        {"ushorts BE", [&](FILE* f) { return fileWriteUShortsBE(f, &ushort, 1); }, {0xAB, 0xCD}},
        {"int BE", [&](FILE* f) { return fileWriteIntBE(f, &ints[0]); }, {1, 2, 3, 4}},
        {"ints LE",
         [&](FILE* f) { return fileWriteIntsLE(f, ints, 2); },
         {4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"ints BE",
         [&](FILE* f) { return fileWriteIntsBE(f, ints, 2); },
         {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"uint LE", [&](FILE* f) { return fileWriteUIntLE(f, &uint); }, {1, 0, 0, 0x80}},
        {"uints BE", [&](FILE* f) { return fileWriteUIntsBE(f, &uint, 1); }, {0x80, 0, 0, 1}},
        {"float LE", [&](FILE* f) { return fileWriteFloatLE(f, &one); }, {0, 0, 0x80, 0x3F}},
        {"floats BE", [&](FILE* f) { return fileWriteFloatsBE(f, &one, 1); }, {0x3F, 0x80, 0, 0}},
        {"double LE",
         [&](FILE* f) { return fileWriteDoubleLE(f, &oneD); },
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"doubles BE",
         [&](FILE* f) { return fileWriteDoublesBE(f, &oneD, 1); },
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"no values", [&](FILE* f) { return fileWriteDoublesLE(f, &oneD, 0); }, {}},
    };
    for (const WriterCase& c : cases) {
        // Adds the case name to any failure in this pass; otherwise all cases would report the
        // same lines.
        SCOPED_TRACE(c.name);
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(c.write(file));
        EXPECT_EQ(fileBytes(file), c.expected);
        std::fclose(file);
    }
}

TEST(ByteOrderFileTest, ReadersInterpretBytesTheSameWay) {
    // The bytes are laid out for the reads below: int BE, float BE, float LE and short LE, 4 + 4 +
    // 4 + 2 = 14. Each read has to use exactly its own width for the next to be right.
    FILE* file = fileHolding({1, 2, 3, 4, 0x3F, 0x80, 0, 0, 0, 0, 0x80, 0x3F, 0xFE, 0xFF});
    int i = 0;
    ASSERT_TRUE(fileReadIntBE(file, &i));
    EXPECT_EQ(i, 0x01020304);
    float f[2] = {};
    ASSERT_TRUE(fileReadFloatBE(file, &f[0]));
    ASSERT_TRUE(fileReadFloatsLE(file, &f[1], 1));
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 1.0f);
    short s = 0;
    ASSERT_TRUE(fileReadShortsLE(file, &s, 1));
    EXPECT_EQ(s, -2);
    // All 14 bytes are used up, so one more short has nothing to read.
    EXPECT_FALSE(fileReadShortLE(file, &s));
    std::fclose(file);
}

TEST(ByteOrderFileTest, ArraysRoundTripInBothOrders) {
    std::vector<double> values(700);
    // Steps of 0.5 are exact in binary, so the values can be compared for equality after the round
    // trip.
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = k * 0.5 - 3.0;
    std::vector<unsigned short> shorts(1500);
    // The largest value is 1499 * 41 = 61459, which fits 16 bits without wrapping and also sets
    // the top bit.
    for (size_t k = 0; k < shorts.size(); ++k)
        shorts[k] = static_cast<unsigned short>(k * 41);
    FILE* file = std::tmpfile();
    ASSERT_TRUE(fileWriteDoublesLE(file, values.data(), 700));
    ASSERT_TRUE(fileWriteDoublesBE(file, values.data(), 700));
    ASSERT_TRUE(fileWriteUShortsBE(file, shorts.data(), 1500));
    // Moves from writing to reading, which needs a repositioning. The three arrays are then read
    // in the order they were written.
    std::rewind(file);
    std::vector<double> le(700), be(700);
    std::vector<unsigned short> shortsBack(1500);
    ASSERT_TRUE(fileReadDoublesLE(file, le.data(), 700));
    ASSERT_TRUE(fileReadDoublesBE(file, be.data(), 700));
    ASSERT_TRUE(fileReadUShortsBE(file, shortsBack.data(), 1500));
    EXPECT_EQ(le, values);
    EXPECT_EQ(be, values);
    EXPECT_EQ(shortsBack, shorts);
    std::fclose(file);
}

TEST(ByteOrderFileTest, PartialArrayReadsAnswerFalseKeepingTheValuesRead) {
    // Six bytes hold one 4-byte value and a half, three shorts, or no double at all. The blocks
    // below read the same bytes at each of these widths.
    const Bytes sixBytes = {0, 0, 0x80, 0x3F, 0xAA, 0xBB};
    {
        FILE* file = fileHolding(sixBytes);
        float f[4] = {0, -1, -1, -1};
        EXPECT_FALSE(fileReadFloatsLE(file, f, 4));
        EXPECT_EQ(f[0], 1.0f);
        EXPECT_EQ(f[1], -1.0f);
        std::fclose(file);
    }
    {
        FILE* file = fileHolding(sixBytes);
        double d[1] = {-1};
        // No whole double is there, so not even part of one may reach d[0].
        EXPECT_FALSE(fileReadDoublesLE(file, d, 1));
        EXPECT_EQ(d[0], -1.0);
        std::fclose(file);
    }
    {
        FILE* file = fileHolding(sixBytes);
        int v[2] = {0, -1};
        EXPECT_FALSE(fileReadIntsLE(file, v, 2));
        // The same four bytes that read as 1.0f above, seen as an int.
        EXPECT_EQ(v[0], 0x3F800000);
        EXPECT_EQ(v[1], -1);
        std::fclose(file);
    }
    {
        FILE* file = fileHolding(sixBytes);
        unsigned short v[4] = {};
        EXPECT_FALSE(fileReadUShortsBE(file, v, 4));
        // The third short is the last whole one, from bytes AA BB; the missing fourth makes the
        // call answer false.
        EXPECT_EQ(v[2], 0xAABB);
        std::fclose(file);
    }
}

TEST(ByteOrderFileTest, NoValuesAndNoFile) {
    FILE* file = fileHolding({1, 2});
    int v = 7;
    EXPECT_TRUE(fileReadIntsBE(file, &v, 0));
    // With a count of 0 the target is never used, so null is allowed, and the file position stays
    // at 0.
    EXPECT_TRUE(fileReadFloatsLE(file, nullptr, 0));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
    EXPECT_FALSE(fileReadIntBE(nullptr, &v));
    EXPECT_FALSE(fileWriteIntBE(nullptr, &v));
}

TEST(ByteOrderFileTest, FullDeviceFailsTheWrite) {
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "/dev/full is not available";
    // Without this the 8 bytes would wait in stdio's buffer and the write would seem to succeed
    // until fclose. It must come before any other use of the stream.
    std::setvbuf(full, nullptr, _IONBF, 0);
    const double d = 1.0;
    EXPECT_FALSE(fileWriteDoubleBE(full, &d));
    std::fclose(full);
}

TEST(ByteOrderFileTest, ReverseBytes) {
    char bytes[5] = {1, 2, 3, 4, 5};
    reverseBytes(bytes, 4);
    // Only the first four bytes are turned round; the 5 beyond the given length stays in place.
    EXPECT_EQ(Bytes(bytes, bytes + 5), Bytes({4, 3, 2, 1, 5}));
    // Lengths 0 and 1 have nothing to swap and must leave the bytes as they are.
    reverseBytes(bytes, 0);
    reverseBytes(bytes, 1);
    EXPECT_EQ(bytes[0], 4);
}

}  // namespace
