// BinInputFile and BinOutputFile on real files, pipes and a full device.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "data/io/bin_input_file.h"
#include "data/io/bin_output_file.h"
#include "data/io/bin_test_devices.h"

namespace {

// Runs -100, -93, -86 and so on, so the data holds both negative and positive values; n must not
// be negative.
std::vector<int> countingInts(int n) {
    std::vector<int> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = i * 7 - 100;
    return values;
}

// Asks the file system, so bytes still held in the stream's or stdio's buffer don't count. A
// failed stat gives -1, which keeps it apart from an empty file's 0.
long fileSize(const TempFile& file) {
    struct stat info {};
    return stat(file.path(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

TEST(BinOutputFileTest, IntsStayBufferedUntilTheBufferFills) {
    TempFile temp;
    BinOutputFile out(temp.open("w+b"));
    std::vector<int> values = countingInts(300);
    ASSERT_TRUE(out.writeInts(values.data(), 200));
    // 200 ints are 800 bytes and still fit the 1024-byte buffer. tell() reports the device
    // position, so it stays at 0 while buffered() holds the data.
    EXPECT_EQ(out.tell(), 0);
    EXPECT_EQ(out.buffered(), 800);
    EXPECT_EQ(fileSize(temp), 0);

    // Only 224 bytes are free now, too few for another typed write, so the 800 waiting bytes go
    // out first and the 100 new ints (400 bytes) take their place.
    ASSERT_TRUE(out.writeInts(values.data() + 200, 100));
    EXPECT_EQ(out.tell(), 800);
    EXPECT_EQ(out.buffered(), 400);
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(fileSize(temp), 1200);
}

TEST(BinOutputFileTest, DestructionFlushesBeforeClosing) {
    TempFile temp;
    const std::vector<int> values = countingInts(50);
    {
        // The inner scope ends the stream's life before the file is reopened. Without that the 200
        // bytes could still be in memory when the size is measured.
        BinOutputFile out(temp.open("w+b"));
        ASSERT_TRUE(out.writeInts(values.data(), 50));
    }
    BinInputFile in(temp.open("rb"));
    EXPECT_EQ(in.sourceSize(), 200);
    std::vector<int> back(50);
    ASSERT_TRUE(in.readInts(back.data(), 50));
    EXPECT_EQ(back, values);
}

TEST(BinOutputFileTest, CloseHandsOnTheBufferFirst) {
    TempFile temp;
    BinOutputFile out(temp.open("w+b"));
    ASSERT_TRUE(out.writeFloat(1.0f));
    EXPECT_TRUE(out.close());
    EXPECT_FALSE(out.isGood());
    // contents() opens the path anew, so it sees only bytes that have really left the first
    // stream. The float 1.0 is 0x3F800000, high byte first.
    EXPECT_EQ(temp.contents(), std::vector<unsigned char>({0x3F, 0x80, 0, 0}));
    // The first close gave up the file, so a second one has nothing to close and answers false.
    EXPECT_FALSE(out.close());
}

TEST(BinOutputFileTest, WrittenDataCanBeReadBack) {
    TempFile temp;
    BinOutputFile out(temp.open("w+b"));
    const std::vector<int> values = countingInts(10);
    ASSERT_TRUE(out.writeInts(values.data(), 10));
    // Offset 8 is the third int, 2 * 7 - 100 = -86, stored as FF FF FF AA. The seek must pass on
    // the buffered ints first, or there would be nothing to read.
    ASSERT_TRUE(out.seekFromStart(8));
    unsigned char bytes[4] = {};
    ASSERT_EQ(out.readBack(bytes, 4), 4);
    EXPECT_EQ(byteVector(bytes, 4), std::vector<unsigned char>({0xFF, 0xFF, 0xFF, 0xAA}));  // -86
    // Writing after reading continues at the position reached.
    const int patch = 0x01020304;
    // C streams open for update need a positioning call between a read and a following write. The
    // test makes none, so the stream has to handle the switch itself. The read ended at 12, so the
    // patch replaces bytes 12 to 15 and the size stays 40.
    ASSERT_TRUE(out.writeInts(&patch, 1));
    ASSERT_TRUE(out.flush());
    const std::vector<unsigned char> stored = temp.contents();
    ASSERT_EQ(stored.size(), 40u);
    EXPECT_EQ(std::vector<unsigned char>(stored.begin() + 12, stored.begin() + 16),
              std::vector<unsigned char>({1, 2, 3, 4}));
}

TEST(BinOutputFileTest, FullDeviceReportsFailure) {
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "/dev/full is not available";
    BinOutputFile out(full);
    const std::vector<int> values = countingInts(100);
    // /dev/full opens normally but refuses data with a "no space" error. These 400 bytes only
    // reach the buffer, so the failure first shows in flush().
    ASSERT_TRUE(out.writeInts(values.data(), 100));
    EXPECT_FALSE(out.flush());
    EXPECT_FALSE(out.isGood());
}

TEST(BinOutputFileTest, FlushFailsWhenTheBufferCannotBeWritten) {
    // The file takes no writes, but fflush of a read-only stream succeeds:
    // flush must not answer only what fflush says.
    TempFile temp;
    BinOutputFile out(temp.open("rb"));
    ASSERT_TRUE(out.writeFloat(2.0f));
    EXPECT_FALSE(out.flush());
    EXPECT_FALSE(out.isGood());
    EXPECT_TRUE(temp.contents().empty());
}

TEST(BinOutputFileTest, FailedSeeksAnswerFalse) {
    TempFile temp;
    BinOutputFile out(temp.open("w+b"));
    EXPECT_FALSE(out.seek(-8, true));
    EXPECT_FALSE(out.seekFromStart(-1));
    // Zero bytes from the end of an empty file is position 0, a valid target, unlike the two
    // negative ones above.
    EXPECT_TRUE(out.seek(0, false));

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A pipe cannot be repositioned, so even a seek to 0 fails. Nothing is written to pipeOut, so
    // closing the read end by hand leaves no data to send into a pipe without a reader.
    BinOutputFile pipeOut(fdopen(fds[1], "wb"));
    EXPECT_FALSE(pipeOut.seek(0, true));
    ::close(fds[0]);
}

TEST(BinOutputFileTest, WithoutAFileEverythingFails) {
    BinOutputFile out;
    EXPECT_FALSE(out.isGood());
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.write("x", 1), 0);
    EXPECT_EQ(out.tell(), 0);
    EXPECT_FALSE(out.seek(0, true));
    // A single char needs no device while the buffer has room; the lack of a file is noticed only
    // when the buffer is handed on.
    ASSERT_TRUE(out.writeChar('a'));  // buffered only
    EXPECT_FALSE(out.flushBuffer());
}

TEST(BinInputFileTest, MeasuresTheFileAndReadsFromItsStart) {
    TempFile temp;
    temp.write({0, 0, 0, 1, 0, 0, 0, 2, 9});
    FILE* file = temp.open("rb");
    // The position is moved on purpose: the constructor must measure the file and then go back to
    // 0, not carry on from 5.
    ASSERT_EQ(std::fseek(file, 5, SEEK_SET), 0);
    BinInputFile in(file);
    EXPECT_TRUE(in.isGood());
    EXPECT_TRUE(in.hasSourceSize());
    EXPECT_EQ(in.sourceSize(), 9);
    EXPECT_EQ(in.tell(), 0);
    int values[3] = {0, 0, -1};
    // Nine bytes hold two ints and one stray byte. The third int stays at its preset -1, and
    // running out of data doesn't make the stream bad.
    EXPECT_FALSE(in.readInts(values, 3));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], -1);
    EXPECT_TRUE(in.isGood());
    EXPECT_TRUE(in.seek(-1, false));
    EXPECT_EQ(in.readChar(), 9);
    EXPECT_FALSE(in.seek(-20, true));
}

TEST(BinInputFileTest, SetFileMeasuresTheNewFileKeepingItsPosition) {
    TempFile a, b;
    a.write({1, 2});
    b.write({5, 6, 7, 8, 9});
    FILE* first = a.open("rb");
    BinInputFile in(first);
    FILE* second = b.open("rb");
    ASSERT_EQ(std::fseek(second, 3, SEEK_SET), 0);
    // Unlike the constructor, setFile keeps the position, so the next char is b's byte at index 3,
    // the 8. It also leaves the earlier file open, which is why the test closes first itself.
    in.setFile(second);
    EXPECT_EQ(in.sourceSize(), 5);
    EXPECT_EQ(in.readChar(), 8);
    std::fclose(first);
}

TEST(BinInputFileTest, PipeHasNoMeasuredSize) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const unsigned char bytes[8] = {0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFE};
    ASSERT_EQ(::write(fds[1], bytes, 8), 8);
    ::close(fds[1]);
    BinInputFile in(fdopen(fds[0], "rb"));
    // A pipe has no length to measure, so bytesLeft() answers a fixed cap instead. Reads still
    // work: FF FF FF FE comes back as -2.
    EXPECT_FALSE(in.hasSourceSize());
    EXPECT_EQ(in.bytesLeft(), BinInput::kUnsizedByteCap);
    int values[2] = {};
    ASSERT_TRUE(in.readInts(values, 2));
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], -2);
}

TEST(BinInputFileTest, WithoutAFileNothingReads) {
    // The directory doesn't exist, so fopen gives null. The stream must accept that and answer
    // each call with its failure value, which for peekInt is -1.
    BinInputFile in(std::fopen("/nonexistent-dir/missing.bin", "rb"));
    EXPECT_FALSE(in.isGood());
    EXPECT_EQ(in.sourceSize(), 0);
    EXPECT_EQ(in.tell(), 0);
    EXPECT_FALSE(in.seek(0, true));
    int value = 0;
    EXPECT_FALSE(in.readInts(&value, 1));
    EXPECT_FALSE(in.readBool());
    EXPECT_EQ(in.peekInt(), -1);
}

}  // namespace
