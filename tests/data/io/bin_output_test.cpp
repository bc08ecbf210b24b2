/*
 * Checks how typed values become big-endian bytes, collect in a 1024-byte buffer and reach the
 * device. RecordingOutput logs the size of each device write and can limit what it accepts, which
 * makes the buffering and the failure paths visible. BinMemoryOutput serves where the stored
 * bytes, seeks and reading back matter, and a BinMemoryInput often closes the circle by reading
 * the result. The last test adds a scrambler, which is set for all streams rather than for one and
 * so must be removed again.
 */
#include "data/io/bin_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/bin_scrambler.h"
#include "data/io/bin_test_devices.h"

namespace {

using Bytes = std::vector<unsigned char>;

TEST(BinOutputTest, StoresEveryTypeBigEndianAndReadsItBack) {
    const int i32 = 0x01020304;
    const float f32 = 1.0f;
    const double f64 = 1.0;
    const short s16 = -2;
    const unsigned short u16 = 0xABCD;
    const unsigned u32 = 0xFFFFFFFEu;
    const bool flags[2] = {true, false};
    BinMemoryOutput out;
    ASSERT_TRUE(out.writeInts(&i32, 1));
    ASSERT_TRUE(out.writeFloats(&f32, 1));
    ASSERT_TRUE(out.writeDoubles(&f64, 1));
    ASSERT_TRUE(out.writeShorts(&s16, 1));
    ASSERT_TRUE(out.writeUShorts(&u16, 1));
    ASSERT_TRUE(out.writeUInts(&u32, 1));
    ASSERT_TRUE(out.writeInt64(-2));
    ASSERT_TRUE(out.writeInt64(0x0102030405060708));
    ASSERT_TRUE(out.writeFloat(-0.5f));
    ASSERT_TRUE(out.writeBools(flags, 2));
    ASSERT_TRUE(out.writeChars("a\xff", 2));
    // clang-format off
    const Bytes expected = {
        0x01, 0x02, 0x03, 0x04,                          // int 0x01020304
        0x3F, 0x80, 0x00, 0x00,                          // float 1.0
        0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // double 1.0
        0xFF, 0xFE,                                      // short -2
        0xAB, 0xCD,                                      // unsigned short 0xABCD
        0xFF, 0xFF, 0xFF, 0xFE,                          // unsigned 0xFFFFFFFE
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,  // int64 -2
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // int64 0x0102030405060708
        0xBF, 0x00, 0x00, 0x00,                          // float -0.5
        0x01, 0x00,                                      // true, false
        0x61, 0xFF,                                      // 'a', '\xff'
    };
    // clang-format on
    EXPECT_EQ(byteVector(out.data(), static_cast<size_t>(out.size())), expected);

    // The format stores no type tags, so the reads must follow the order of the writes exactly.
    // Any width mistake would shift all later values and leave bytesLeft() other than 0 at the
    // end.
    BinMemoryInput in(out.data(), out.size());
    int i32Back = 0;
    float f32Back = 0;
    double f64Back = 0;
    short s16Back = 0;
    unsigned short u16Back = 0;
    unsigned u32Back = 0;
    // Preset to the opposite of the flags written, so that a slot left untouched would fail the
    // checks.
    bool flagsBack[2] = {false, true};
    char chars[2] = {};
    ASSERT_TRUE(in.readInts(&i32Back, 1));
    ASSERT_TRUE(in.readFloats(&f32Back, 1));
    ASSERT_TRUE(in.readDoubles(&f64Back, 1));
    ASSERT_TRUE(in.readShorts(&s16Back, 1));
    ASSERT_TRUE(in.readUShorts(&u16Back, 1));
    ASSERT_TRUE(in.readUInts(&u32Back, 1));
    EXPECT_EQ(in.readInt64(), -2);
    EXPECT_EQ(in.readInt64(), 0x0102030405060708);
    EXPECT_EQ(in.readFloat(), -0.5f);
    ASSERT_TRUE(in.readBools(flagsBack, 2));
    ASSERT_TRUE(in.readChars(chars, 2));
    EXPECT_EQ(i32Back, i32);
    EXPECT_EQ(f32Back, f32);
    EXPECT_EQ(f64Back, f64);
    EXPECT_EQ(s16Back, s16);
    EXPECT_EQ(u16Back, u16);
    EXPECT_EQ(u32Back, u32);
    EXPECT_TRUE(flagsBack[0]);
    EXPECT_FALSE(flagsBack[1]);
    EXPECT_EQ(std::string(chars, 2), "a\xff");
    EXPECT_EQ(in.bytesLeft(), 0);
}

TEST(BinOutputTest, BuffersUntilFewerThan256BytesAreFree) {
    RecordingOutput out;
    std::vector<int> values(300, 7);

    ASSERT_TRUE(out.writeInts(values.data(), 200));
    EXPECT_TRUE(out.writeSizes.empty());
    EXPECT_EQ(out.buffered(), 800);
    // position() counts the buffered bytes on top of the device position, so it moves at once
    // although the device has received nothing.
    EXPECT_EQ(out.position(), 800);

    // 224 bytes free: the 800 buffered bytes go first, the new int waits.
    ASSERT_TRUE(out.writeInts(values.data(), 1));
    EXPECT_EQ(out.writeSizes, std::vector<int>({800}));
    EXPECT_EQ(out.buffered(), 4);
    EXPECT_EQ(out.position(), 804);
}

TEST(BinOutputTest, LargeWriteHandsOnOneFullBuffer) {
    RecordingOutput out;
    std::vector<int> values(300);
    for (int i = 0; i < 300; ++i)
        values[i] = i;

    ASSERT_TRUE(out.writeInts(values.data(), 300));
    // Starting from an empty buffer, 256 ints fill the 1024 bytes and go out as one write. The
    // other 44 ints, 176 bytes, wait for the next hand-on.
    EXPECT_EQ(out.writeSizes, std::vector<int>({1024}));
    EXPECT_EQ(out.buffered(), 176);

    ASSERT_TRUE(out.flush());
    BinMemoryInput in(out.stored.data(), static_cast<int64_t>(out.stored.size()));
    std::vector<int> back(300, -1);
    ASSERT_TRUE(in.readInts(back.data(), 300));
    EXPECT_EQ(back, values);
}

TEST(BinOutputTest, DoublesNeverSplitAcrossBuffers) {
    RecordingOutput out;
    const char pad[3] = {1, 2, 3};
    // Three odd bytes shift the doubles so that they can't fill the buffer evenly: 127 of them
    // fit, ending at 3 + 1016 = 1019, and the last 5 bytes stay unused.
    ASSERT_TRUE(out.writeChars(pad, 3));
    std::vector<double> values(200, 2.5);
    ASSERT_TRUE(out.writeDoubles(values.data(), 200));
    ASSERT_TRUE(out.flush());
    // The last write is left out, as it holds whatever remained. With 200 doubles that leaves just
    // the first buffer, 1019 bytes long. The formula subtracts the pad, which only that buffer
    // contains, so a larger count would need a different check for the following ones.
    for (size_t i = 0; i + 1 < out.writeSizes.size(); ++i)
        EXPECT_EQ((out.writeSizes[i] - 3) % 8, 0) << "buffer " << i;
    EXPECT_EQ(out.stored.size(), 3u + 200 * 8);
}

TEST(BinOutputTest, WriteBytesFillsBuffersToTheBrim) {
    RecordingOutput out;
    const std::string text(1100, 'x');
    ASSERT_TRUE(out.writeBytes(text.data(), 1000));
    // Raw bytes have no values to keep whole, so the rule about 256 free bytes doesn't apply: 24
    // bytes top up the buffer to 1024 and the other 76 start the next one.
    ASSERT_TRUE(out.writeBytes(text.data(), 100));
    EXPECT_EQ(out.writeSizes, std::vector<int>({1024}));
    EXPECT_EQ(out.buffered(), 76);
}

TEST(BinOutputTest, DeviceTakingBuffersInPartsStillGetsEveryByte) {
    RecordingOutput out;
    // A full buffer now needs 11 device writes. A short count is no failure as long as the device
    // takes something, and the rest must be offered again from where it stopped.
    out.maxPerWrite = 100;
    std::vector<int> values(400);
    for (int i = 0; i < 400; ++i)
        values[i] = i * 3;
    ASSERT_TRUE(out.writeInts(values.data(), 400));
    ASSERT_TRUE(out.flush());
    EXPECT_TRUE(out.isGood());
    ASSERT_EQ(out.stored.size(), 1600u);
    BinMemoryInput in(out.stored.data(), 1600);
    std::vector<int> back(400);
    ASSERT_TRUE(in.readInts(back.data(), 400));
    EXPECT_EQ(back, values);
}

TEST(BinOutputTest, DeviceThatStopsTakingBytesFailsTheWrite) {
    // A full buffer that the device takes only partly.
    {
        RecordingOutput out;
        out.capacity = 1000;
        std::vector<int> values(300, 1);
        // The first full buffer has 1024 bytes, but the device takes 1000 and then nothing, so the
        // loss shows within this same call.
        EXPECT_FALSE(out.writeInts(values.data(), 300));
        EXPECT_FALSE(out.isGood());
    }
    // The hand-on before adding values: the typed write must not ignore it.
    {
        RecordingOutput out;
        out.capacity = 0;
        std::vector<int> values(200, 1);
        ASSERT_TRUE(out.writeInts(values.data(), 200));  // still buffered
        EXPECT_TRUE(out.isGood());
        // This int would fit the buffer, but with 224 bytes free the 800 waiting ones must go
        // first, and the device refuses them.
        EXPECT_FALSE(out.writeInts(values.data(), 1));
        EXPECT_FALSE(out.isGood());
    }
    // writeBytes and an explicit flush.
    {
        RecordingOutput out;
        out.capacity = 10;
        const std::string text(2000, 'y');
        EXPECT_FALSE(out.writeBytes(text.data(), 2000));
        RecordingOutput out2;
        out2.capacity = 10;
        ASSERT_TRUE(out2.writeBytes(text.data(), 20));
        EXPECT_FALSE(out2.flush());
        // The device took 10 of the 20 bytes. The rest is dropped and not kept for another try, so
        // after a failed flush the buffer is empty.
        EXPECT_EQ(out2.buffered(), 0);
    }
}

TEST(BinOutputTest, ReserveAndCommitWriteStraightIntoTheBuffer) {
    RecordingOutput out;
    char* space = nullptr;
    // A request larger than the buffer is cut to its 1024 bytes, so callers must use the returned
    // count and not the one they asked for.
    EXPECT_EQ(out.reserve(2000, &space), 1024u);
    std::memset(space, 'a', 1024);
    // Committing the last free byte hands the buffer on at once, with no flush needed.
    EXPECT_TRUE(out.commit(1024));
    EXPECT_EQ(out.writeSizes, std::vector<int>({1024}));

    std::vector<int> values(200, 5);
    ASSERT_TRUE(out.writeInts(values.data(), 200));  // 800 buffered, 224 free
    // Ten bytes would fit in the 224 free ones, but reserve follows the same rule as the typed
    // writes and sends the 800 bytes out first.
    EXPECT_EQ(out.reserve(10, &space), 10u);
    EXPECT_EQ(out.writeSizes, std::vector<int>({1024, 800}));
    std::memcpy(space, "0123456789", 10);
    EXPECT_TRUE(out.commit(10));
    EXPECT_EQ(out.buffered(), 10);
    EXPECT_EQ(out.position(), 1024 + 800 + 10);
}

TEST(BinOutputTest, ReadBackSeesWhatWasWritten) {
    BinMemoryOutput out;
    const int values[3] = {10, 20, 30};
    ASSERT_TRUE(out.writeInts(values, 3));
    // The seek hands on the 12 buffered bytes before moving. Reading then starts at the second
    // int, and 8 bytes reach the end exactly.
    ASSERT_TRUE(out.seekFromStart(4));
    unsigned char bytes[8] = {};
    EXPECT_EQ(out.readBack(bytes, 8), 8);
    EXPECT_EQ(byteVector(bytes, 8), Bytes({0, 0, 0, 20, 0, 0, 0, 30}));
    EXPECT_EQ(out.readBack(bytes, 8), 0);  // at the end
}

TEST(BinOutputTest, PatchingEarlierBytesKeepsTheLogicalEnd) {
    BinMemoryOutput out;
    const int placeholder = 0;
    ASSERT_TRUE(out.writeInts(&placeholder, 1));
    ASSERT_TRUE(out.writeFloat(3.0f));
    // position() includes the buffered bytes, so this is 8 even if nothing has reached the device
    // yet. It is kept because the patch at 0 moves the position back to 4, where the 'z' would
    // overwrite the float.
    const int64_t end = out.position();
    ASSERT_TRUE(out.seekFromStart(0));
    const int length = 8;
    ASSERT_TRUE(out.writeInts(&length, 1));
    ASSERT_TRUE(out.seekFromStart(end));
    ASSERT_TRUE(out.writeChar('z'));
    EXPECT_EQ(byteVector(out.data(), static_cast<size_t>(out.size())),
              Bytes({0, 0, 0, 8, 0x40, 0x40, 0, 0, 'z'}));
}

TEST(BinOutputTest, FormatLevelDefaultsToZero) {
    BinMemoryOutput out;
    EXPECT_EQ(out.formatLevel(), 0);
    EXPECT_TRUE(out.setFormatLevel(3));
    EXPECT_EQ(out.formatLevel(), 3);
    EXPECT_FALSE(out.reservedQuery());
}

// Adds the low byte of each byte's device position, so that a buffer that
// reached the device at the wrong place would read back wrong.
class PositionScrambler : public BinIO_Scrambler {
public:
    // Keeps only the pointer, so the vector must outlive every write made while this scrambler is
    // set.
    explicit PositionScrambler(std::vector<int64_t>* positions) : positions_(positions) {}
    // The extra 1 changes even the byte at position 0. Sums wrap at 256 through the cast, which
    // lets the read side undo them by subtracting the same amount.
    void processWriteBuffer(void* buffer, int64_t position, int len) override {
        positions_->push_back(position);
        unsigned char* p = static_cast<unsigned char*>(buffer);
        for (int i = 0; i < len; ++i)
            p[i] = static_cast<unsigned char>(p[i] + 1 + (position + i));
    }
    // Depends on the absolute position alone, so data can be read in pieces cut differently from
    // the write buffers. Positions of reads are not recorded.
    void processReadBuffer(void* buffer, int64_t position, int len) override {
        unsigned char* p = static_cast<unsigned char*>(buffer);
        for (int i = 0; i < len; ++i)
            p[i] = static_cast<unsigned char>(p[i] - 1 - (position + i));
    }

private:
    std::vector<int64_t>* positions_;
};

TEST(BinOutputTest, ScramblerSeesEveryBufferWithItsDevicePosition) {
    std::vector<int64_t> positions;
    setScrambler(new PositionScrambler(&positions));
    BinMemoryOutput out;
    std::vector<int> values(600);
    for (int i = 0; i < 600; ++i)
        values[i] = i * 1000;
    ASSERT_TRUE(out.writeInts(values.data(), 600));
    ASSERT_TRUE(out.flush());
    // 600 ints are 2400 bytes, sent as 1024, 1024 and 352, so the buffers start at 0, 1024 and
    // 2048.
    EXPECT_EQ(positions, std::vector<int64_t>({0, 1024, 2048}));
    // The first int is 0, and its four zero bytes are stored as 1, 2, 3 and 4.
    EXPECT_NE(byteVector(out.data(), 4), Bytes({0, 0, 0, 0}));

    BinMemoryInput in(out.data(), out.size());
    std::vector<int> back(600);
    // The reads cover 400 and then 2000 bytes, so their borders don't match those of the writes
    // and a wrong position would garble the values.
    ASSERT_TRUE(in.readInts(back.data(), 100));
    ASSERT_TRUE(in.readInts(back.data() + 100, 500));
    EXPECT_EQ(back, values);
    // Later tests in the same process would otherwise have their bytes scrambled as well, with a
    // pointer to a vector that is gone.
    setScrambler(nullptr);
    EXPECT_EQ(binScrambler(), nullptr);
}

}  // namespace
