/*
 * Checks how typed reads behave when data runs out, arrives in small pieces or has no known size.
 * Tests put hand-written big-endian bytes, or the output of a BinMemoryOutput, behind an input and
 * compare the values, the result and the position afterwards. Position is the state that links the
 * calls within a test, so many steps seek before reading again. The last two tests turn to the
 * memory devices themselves, with their seek limits and their behaviour after close.
 */
#include "data/io/bin_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/bin_test_devices.h"

namespace {

TEST(BinInputTest, ShortReadAnswersFalseWithTheWholeValuesRead) {
    const unsigned char bytes[10] = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0};
    BinMemoryInput in(bytes, 10);
    int values[3] = {-1, -1, -1};
    // Ten bytes give two whole ints and two spare bytes, so the third slot keeps its -1.
    EXPECT_FALSE(in.readInts(values, 3));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], -1);
    EXPECT_EQ(in.tell(), 10);  // the partial value was consumed
    EXPECT_TRUE(in.isGood());  // the stream stays usable
    EXPECT_TRUE(in.seek(0, true));
    EXPECT_TRUE(in.readInts(values, 2));
}

TEST(BinInputTest, ShortReadsFailForEveryType) {
    const unsigned char bytes[3] = {1, 2, 3};
    BinMemoryInput in(bytes, 3);
    int64_t i64 = 0;
    double d = 0;
    float f = 0;
    EXPECT_FALSE(in.readInt64s(&i64, 1));
    // A failed read still uses up the three bytes, so each attempt needs a return to the start.
    // Otherwise the next one would fail merely because the input is at its end.
    in.seek(0, true);
    EXPECT_FALSE(in.readDoubles(&d, 1));
    in.seek(0, true);
    EXPECT_FALSE(in.readFloats(&f, 1));
    in.seek(0, true);
    // The single-value readers return the value itself, so a failure shows as 0 and looks the same
    // as a stored 0.
    EXPECT_EQ(in.readInt64(), 0);
    in.seek(0, true);
    EXPECT_EQ(in.readFloat(), 0.0f);
    char chars[4] = {};
    in.seek(0, true);
    // Chars are one byte each, so three of the four are whole values and are kept although the
    // read as a whole fails.
    EXPECT_FALSE(in.readChars(chars, 4));
    EXPECT_EQ(std::string(chars, 3), "\x01\x02\x03");
    EXPECT_EQ(in.readChar(), 0);
    EXPECT_FALSE(in.readBool());
}

TEST(BinInputTest, AnyNonZeroByteReadsAsTrue) {
    const unsigned char bytes[3] = {0x02, 0x00, 0xFF};
    BinMemoryInput in(bytes, 3);
    // Each slot starts as the opposite of the expected result, so a value that was never stored
    // would be noticed.
    bool values[3] = {false, true, false};
    ASSERT_TRUE(in.readBools(values, 3));
    EXPECT_TRUE(values[0]);
    EXPECT_FALSE(values[1]);
    EXPECT_TRUE(values[2]);
}

TEST(BinInputTest, DeviceHandingOutFewBytesDoesNotSplitValues) {
    BinMemoryOutput out;
    std::vector<double> values(300);
    for (int i = 0; i < 300; ++i)
        values[i] = i + 0.25;
    ASSERT_TRUE(out.writeDoubles(values.data(), 300));
    // The device gives at most 3 bytes per read, so one 8-byte double needs at least three reads.
    // The input must keep asking until the value is complete.
    UnsizedInput in(std::string(out.data(), static_cast<size_t>(out.size())), 3);
    std::vector<double> back(300);
    ASSERT_TRUE(in.readDoubles(back.data(), 300));
    EXPECT_EQ(back, values);
}

TEST(BinInputTest, PeekIntLeavesThePositionWhereItWas) {
    const unsigned char bytes[6] = {0, 0, 1, 0, 0xAA, 0xBB};
    BinMemoryInput in(bytes, 6);
    EXPECT_EQ(in.peekInt(), 256);
    EXPECT_EQ(in.tell(), 0);
    int value = 0;
    EXPECT_TRUE(in.readIntExpect(&value, 256));
    EXPECT_EQ(value, 256);
    // Two bytes left: no int, and nothing consumed.
    EXPECT_EQ(in.peekInt(), -1);
    EXPECT_EQ(in.tell(), 4);
    // The 0 left in value equals the expected 0, yet the answer is false: a failed read must not
    // pass as a match.
    EXPECT_FALSE(in.readIntExpect(&value, 0));
    EXPECT_EQ(value, 0);
    in.seek(0, false);
    EXPECT_EQ(in.peekInt(), -1);
    EXPECT_EQ(in.tell(), 6);
}

TEST(BinInputTest, ReadIntExpectComparesTheValue) {
    const unsigned char bytes[4] = {0, 0, 0, 5};
    BinMemoryInput in(bytes, 4);
    int value = 0;
    EXPECT_FALSE(in.readIntExpect(&value, 6));
    // The value read is stored even on a mismatch, so the caller can see what was there.
    EXPECT_EQ(value, 5);
}

TEST(BinInputTest, RawReadsAndBufferFills) {
    std::string text(1500, 'q');
    text[0] = 'a';
    text[1024] = 'b';
    BinMemoryInput in(text.data(), 1500);
    char* block = nullptr;
    // One fill gives at most 1024 bytes, however many are asked for. The 'b' at index 1024 then
    // proves that the raw read goes on exactly there, with 1500 - 1024 = 476 bytes left.
    EXPECT_EQ(in.fillBuffer(&block, 5000), 1024);
    EXPECT_EQ(block[0], 'a');
    char raw[600] = {};
    EXPECT_EQ(in.readRaw(raw, 600), 476);
    EXPECT_EQ(raw[0], 'b');
    EXPECT_EQ(in.fillBuffer(&block, 10), 0);
}

TEST(BinInputTest, LengthWidthIsDecidedOnce) {
    BinMemoryInput in(nullptr, 0);
    // Width 0 means undecided. The first setter call wins, and later ones are refused even when
    // they ask for the same width.
    EXPECT_EQ(in.lengthWidth(), 0);
    EXPECT_TRUE(in.setWideLengths());
    EXPECT_FALSE(in.setNarrowLengths());
    EXPECT_FALSE(in.setWideLengths());
    EXPECT_EQ(in.lengthWidth(), 64);

    BinMemoryInput narrow(nullptr, 0);
    EXPECT_TRUE(narrow.setNarrowLengths());
    EXPECT_EQ(narrow.lengthWidth(), 32);
}

TEST(BinInputTest, CountsAreCheckedAgainstTheBytesLeft) {
    const unsigned char bytes[12] = {};
    BinMemoryInput in(bytes, 12);
    EXPECT_TRUE(in.hasSourceSize());
    EXPECT_EQ(in.sourceSize(), 12);
    int value = 0;
    ASSERT_TRUE(in.readInts(&value, 1));
    EXPECT_EQ(in.bytesLeft(), 8);
    // Eight bytes are left, so 2 * 4 and 8 * 1 just fit while 3 * 4 = 12 does not.
    EXPECT_TRUE(in.countFits(2, 4));
    EXPECT_TRUE(in.countFits(8, 1));
    EXPECT_FALSE(in.countFits(3, 4));
    EXPECT_FALSE(in.countFits(-1, 4));
    // 2^62 * 8 is 2^65, which would wrap to 0 in 64 bits and seem to fit.
    EXPECT_FALSE(in.countFits(int64_t(1) << 62, 8));  // no overflow into a small product
    EXPECT_EQ(in.readStep(2, 4), 2u);
    in.seek(0, false);
    EXPECT_EQ(in.bytesLeft(), 0);
    EXPECT_TRUE(in.countFits(0, 4));
    EXPECT_FALSE(in.countFits(1, 1));
}

TEST(BinInputTest, InputWithoutMeasuredSizeCapsCountsAndReadsInSteps) {
    UnsizedInput in(std::string(16, '\0'));
    EXPECT_FALSE(in.hasSourceSize());
    // A size of 0 here means unknown, not empty, so hasSourceSize() has to be asked first.
    EXPECT_EQ(in.sourceSize(), 0);
    EXPECT_EQ(in.bytesLeft(), BinInput::kUnsizedByteCap);
    EXPECT_TRUE(in.countFits(BinInput::kUnsizedByteCap / 4, 4));
    EXPECT_FALSE(in.countFits(BinInput::kUnsizedByteCap / 4 + 1, 4));
    EXPECT_EQ(in.readStep(100, 4), 100u);
    // With no size to check against, a huge count is cut to one step, so a false count cannot
    // demand all its memory at once. Small counts pass unchanged.
    EXPECT_EQ(in.readStep(int64_t(1) << 40, 4),
              static_cast<unsigned>(BinInput::kUnsizedStepBytes / 4));
    EXPECT_EQ(in.readStep(0, 4), 0u);
}

TEST(BinMemoryInputTest, SeeksStayInsideTheBlock) {
    const unsigned char bytes[4] = {1, 2, 3, 4};
    BinMemoryInput in(bytes, 4);
    // The end itself is a legal position, but one past it is not, in either direction of counting.
    EXPECT_FALSE(in.seek(5, true));
    EXPECT_FALSE(in.seek(-5, false));
    EXPECT_TRUE(in.seek(-1, false));
    EXPECT_EQ(in.readChar(), 4);
    in.close();
    EXPECT_FALSE(in.isGood());
    EXPECT_FALSE(in.seek(0, true));
    EXPECT_EQ(in.readChar(), 0);
}

TEST(BinMemoryOutputTest, BehavesLikeAFileOpenForUpdate) {
    BinMemoryOutput out;
    ASSERT_TRUE(out.seekFromStart(3));  // past the end
    ASSERT_TRUE(out.writeChar('x'));
    // No flush comes before this, so size() has to account for the buffered char too. The gap
    // skipped by the seek is filled with zeros.
    EXPECT_EQ(out.size(), 4);
    EXPECT_EQ(byteVector(out.data(), 4), std::vector<unsigned char>({0, 0, 0, 'x'}));
    EXPECT_FALSE(out.seek(-1, true));
    // Two before the end of 4 is position 2: 'y' replaces a zero, 'z' replaces the 'x', and 'w'
    // extends the block to 5 bytes.
    EXPECT_TRUE(out.seek(-2, false));
    ASSERT_TRUE(out.writeChar('y'));
    ASSERT_TRUE(out.writeChar('z'));
    ASSERT_TRUE(out.writeChar('w'));
    EXPECT_TRUE(out.close());
    EXPECT_FALSE(out.isGood());
    EXPECT_EQ(byteVector(out.data(), static_cast<size_t>(out.size())),
              std::vector<unsigned char>({0, 0, 'y', 'z', 'w'}));
    // A closed device takes nothing more.
    EXPECT_TRUE(out.writeChar('v'));
    EXPECT_FALSE(out.flush());
}

}  // namespace
