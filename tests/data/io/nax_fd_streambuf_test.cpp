// The descriptor stream buffer and the file streams on it: buffering,
// reading ahead, positions, direction changes, open modes and devices that
// refuse bytes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "data/io/file_test_support.h"
#include "data/io/nax_fd_streambuf.h"
#include "data/io/nax_fstream.h"
#include "support/host_fixture.h"

namespace {

using namespace NaxOpenMode;

// Each byte is the low eight bits of i * 7 + i / 251. The first term alone repeats after 256
// bytes; the second shifts it, so byte 0 is 0, byte 256 is 1 and byte 1024 is 4. A block of 1024
// bytes that is lost or read twice therefore shows up in a comparison.
std::string countingBytes(int n) {
    std::string bytes(static_cast<size_t>(n), '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// FIONREAD counts the unread bytes in the pipe without taking them out, so the count can be
// checked again and again. If the call fails, available stays -1 and matches no expected count.
int pipeBytes(int fd) {
    int available = -1;
    ::ioctl(fd, FIONREAD, &available);
    return available;
}

// Holds both ends of a pipe and closes those it still owns; -1 marks an end it doesn't. The read
// end has to stay open while something writes, since writing to a pipe without a reader raises
// SIGPIPE.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        if (fds_[0] >= 0) ::close(fds_[0]);
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    int readEnd() const { return fds_[0]; }
    // The write end, handed over to its new owner.
    int takeWriteEnd() {
        const int fd = fds_[1];
        // Without this the destructor would close a descriptor that now belongs to someone else,
        // and whose number may be in use again.
        fds_[1] = -1;
        return fd;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST(NaxFdStreambufTest, TheBufferGoesOutInOneWriteWhenItFills) {
    // Declared before the buffer and so destroyed after it: the read end is still open for
    // whatever the buffer does at its own end.
    Pipe pipe;
    NaxFdStreambuf buffer;
    ASSERT_EQ(buffer.attach(pipe.takeWriteEnd(), kOut), &buffer);
    for (int i = 0; i < 1023; ++i)
        ASSERT_EQ(buffer.sputc('a'), 'a');
    EXPECT_EQ(pipeBytes(pipe.readEnd()), 0);
    // Byte 1024 fills the buffer and leaves together with the 1023 held back, so the pipe goes
    // from 0 to 1024 bytes in one step. The next byte waits again until pubsync sends it.
    ASSERT_EQ(buffer.sputc('b'), 'b');
    EXPECT_EQ(pipeBytes(pipe.readEnd()), 1024);
    ASSERT_EQ(buffer.sputc('c'), 'c');
    EXPECT_EQ(pipeBytes(pipe.readEnd()), 1024);
    EXPECT_EQ(buffer.pubsync(), 0);
    EXPECT_EQ(pipeBytes(pipe.readEnd()), 1025);
}

TEST(NaxFdStreambufTest, ByteFFReadsAs255) {
    TempFolder dir;
    // The length is given because the zero byte would otherwise end the string after one byte.
    writeWhole(dir.file("ff"), std::string("\xFF\x00\xFF", 3));
    NaxFdStreambuf buffer;
    ASSERT_TRUE(buffer.open(modulePath(dir.file("ff")), kIn));
    // Where char is signed, 0xFF converts straight to -1, which is eof. The buffer has to go
    // through unsigned char, or a file would seem to end at its first such byte.
    EXPECT_EQ(buffer.sgetc(), 255);
    EXPECT_EQ(buffer.sbumpc(), 255);
    EXPECT_EQ(buffer.sbumpc(), 0);
    EXPECT_EQ(buffer.sbumpc(), 255);
    EXPECT_EQ(buffer.sbumpc(), std::char_traits<char>::eof());
}

TEST(NaxFdStreambufTest, PeekThenReadGivesTheBytesInOrder) {
    TempFolder dir;
    const std::string bytes = countingBytes(5000);
    writeWhole(dir.file("data"), bytes);
    NaxIfstream in(modulePath(dir.file("data")));
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.peek(), static_cast<unsigned char>(bytes[0]));  // reads 1024 bytes ahead
    std::string got(5, '\0');
    in.read(got.data(), 5);
    EXPECT_EQ(got, bytes.substr(0, 5));
    EXPECT_EQ(in.get(), static_cast<unsigned char>(bytes[5]));
    // A block larger than what was read ahead: the rest of it comes after.
    std::string rest(4994, '\0');
    // Six of the 1024 bytes read ahead are used up, so 1018 come from the buffer and the other
    // 3976 from the file. With the 6 before them, these 4994 make up all 5000 bytes.
    in.read(rest.data(), 4994);
    EXPECT_EQ(in.gcount(), 4994);
    EXPECT_EQ(rest, bytes.substr(6));
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

TEST(NaxFdStreambufTest, PositionsCountTheBytesReadAhead) {
    TempFolder dir;
    writeWhole(dir.file("digits"), "0123456789");
    NaxIfstream in(modulePath(dir.file("digits")));
    EXPECT_EQ(in.get(), '0');
    EXPECT_EQ(in.get(), '1');
    EXPECT_EQ(in.get(), '2');
    // The small file has been read ahead whole, so the descriptor stands at 10 with 7 bytes
    // unread: 10 - 7 gives 3. The relative seeks below must start from this 3 as well, and not
    // from the descriptor's 10.
    EXPECT_EQ(in.tellg(), 3);
    in.seekg(-1, std::ios::cur);
    EXPECT_EQ(in.get(), '2');
    in.seekg(2, std::ios::cur);
    EXPECT_EQ(in.get(), '5');
    in.seekg(-2, std::ios::end);
    EXPECT_EQ(in.get(), '8');
    in.seekg(1);
    EXPECT_EQ(in.get(), '1');
}

TEST(NaxFdStreambufTest, OffsetsAreSixtyFourBitsWide) {
    TempFolder dir;
    NaxFdStreambuf buffer;
    ASSERT_TRUE(buffer.open(modulePath(dir.file("far")), kIn | kOut));
    // 5 * 2^30 is 5368709120, past the 32-bit range; cut to 32 bits it would come back as
    // 1073741824. Seeking writes nothing, so the file stays empty.
    const int64_t far = int64_t{5} << 30;
    EXPECT_EQ(int64_t(buffer.pubseekoff(far, std::ios::beg)), far);
    EXPECT_EQ(int64_t(buffer.pubseekoff(0, std::ios::cur)), far);
    EXPECT_EQ(int64_t(buffer.pubseekoff(-far, std::ios::cur)), 0);
}

TEST(NaxFdStreambufTest, PuttingBack) {
    TempFolder dir;
    writeWhole(dir.file("abc"), "abc");
    NaxFdStreambuf buffer;
    ASSERT_TRUE(buffer.open(modulePath(dir.file("abc")), kIn));
    EXPECT_EQ(buffer.sbumpc(), 'a');
    EXPECT_EQ(buffer.sbumpc(), 'b');
    // The byte before the position is 'b', so putting back 'x' fails, and the position must not
    // move: the next byte is still 'c'.
    EXPECT_EQ(buffer.sputbackc('x'), std::char_traits<char>::eof());  // not the byte before
    EXPECT_EQ(buffer.sgetc(), 'c');
    EXPECT_EQ(buffer.sungetc(), 'b');
    EXPECT_EQ(buffer.sbumpc(), 'b');
    // At the start of a fresh read-ahead the descriptor steps back.
    buffer.pubseekpos(2);
    EXPECT_EQ(buffer.sungetc(), 'b');
    EXPECT_EQ(buffer.sbumpc(), 'b');
    EXPECT_EQ(buffer.sbumpc(), 'c');
    buffer.pubseekpos(0);
    EXPECT_EQ(buffer.sungetc(), std::char_traits<char>::eof());  // nothing before the start
    EXPECT_EQ(buffer.sbumpc(), 'a');
}

TEST(NaxFdStreambufTest, LongWritesFollowThePendingBytes) {
    TempFolder dir;
    const std::string big = countingBytes(3000);
    {
        // The block ends the stream before the file is read, since "cd" may still be pending until
        // then.
        NaxOfstream out(modulePath(dir.file("order")), kOut | kBinary);
        out << "ab";
        // These 3000 bytes don't fit in the buffer. The pending "ab" has to go out before them, or
        // the file would be out of order.
        out.write(big.data(), static_cast<std::streamsize>(big.size()));
        out << "cd";
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(readWhole(dir.file("order")), "ab" + big + "cd");
}

TEST(NaxFdStreambufTest, AFullDeviceReportsFailure) {
    NaxFdStreambuf buffer;
    // On Linux /dev/full opens normally and refuses each write with "no space left", so failures
    // show only when bytes leave the buffer.
    ASSERT_TRUE(buffer.open("/dev/full", kOut));
    EXPECT_EQ(buffer.sputc('a'), 'a');  // pending only
    // The pending byte cannot go out: nothing of the caller's is taken.
    const std::string big = countingBytes(2000);
    EXPECT_EQ(buffer.sputn(big.data(), 2000), 0);
    EXPECT_EQ(buffer.pubsync(), -1);
    // close answers null because the pending byte was never written, yet it still lets go of the
    // descriptor, as isOpen shows.
    EXPECT_EQ(buffer.close(), nullptr);
    EXPECT_FALSE(buffer.isOpen());

    NaxOfstream out(LumWString(u"\\dev\\full"), kOut);
    ASSERT_TRUE(out.isOpen());
    // Through a stream the same failure comes late: the insertion only fills the buffer and leaves
    // the stream good, and flush is what sets badbit.
    out << "x";
    EXPECT_TRUE(out.good());
    out.flush();
    EXPECT_TRUE(out.bad());

    NaxOfstream full(LumWString(u"\\dev\\full"), kOut);
    for (int i = 0; i < 1023; ++i)
        full.put('a');
    EXPECT_TRUE(full.good());
    full.put('b');  // the buffer fills and cannot go out
    EXPECT_TRUE(full.bad());
    full.close();
    EXPECT_TRUE(full.fail());
}

TEST(NaxFdStreambufTest, OutputTruncatesAndAppendAppends) {
    TempFolder dir;
    const std::string name = dir.file("log");
    // The earlier text is longer than "new", so leftovers would show if plain kOut didn't
    // truncate. Each stream below lives in a block of its own, which writes its bytes out before
    // the file is read back.
    writeWhole(name, "an earlier and longer text");
    { NaxOfstream(modulePath(name), kOut) << "new"; }
    EXPECT_EQ(readWhole(name), "new");
    { NaxOfstream(modulePath(name), kOut | kApp) << "+more"; }
    EXPECT_EQ(readWhole(name), "new+more");
    { NaxOfstream(modulePath(name), kOut | kTrunc) << "t"; }
    EXPECT_EQ(readWhole(name), "t");
    {
        NaxFstream both(modulePath(name), kIn | kOut);  // input keeps the contents
        both << "T";
    }
    EXPECT_EQ(readWhole(name), "T");
    writeWhole(name, "0123");
    {
        // kAte keeps the contents that kOut alone would cut, and starts at the end: "0123" becomes
        // "012345".
        NaxFstream atEnd(modulePath(name), kOut | kAte);
        atEnd << "45";
    }
    EXPECT_EQ(readWhole(name), "012345");
}

TEST(NaxFdStreambufTest, FailedOpens) {
    TempFolder dir;
    NaxIfstream missing(modulePath(dir.file("missing")));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(missing.fail());
    // fail() is true for failbit or badbit, so bad() is asked as well to see that a failed open
    // sets badbit.
    EXPECT_TRUE(missing.bad());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));  // input never creates

    NaxOfstream nowhere(modulePath(dir.file("no/such/dir")), kOut);
    EXPECT_TRUE(nowhere.fail() && nowhere.bad());
    NaxOfstream empty(LumWString(), kOut);
    EXPECT_TRUE(empty.fail() && empty.bad());

    NaxFdStreambuf twice;
    ASSERT_TRUE(twice.open(modulePath(dir.file("once")), kOut));
    // While a file is open both open and attach refuse and leave it as it is, so the first close
    // below still succeeds. The second has nothing left to close and answers null.
    EXPECT_EQ(twice.open(modulePath(dir.file("twice")), kOut), nullptr);
    EXPECT_EQ(twice.attach(0, kIn), nullptr);
    EXPECT_TRUE(twice.close());
    EXPECT_EQ(twice.close(), nullptr);
}

TEST(NaxFdStreambufTest, NewFilesGetReadWritePermissionsLessTheUmask) {
    TempFolder dir;
    // The umask belongs to the whole process, so the old one is kept and put back before any
    // assertion can leave the test. New files ask for 0666: less 022 that gives 0644, and less 0
    // it stays 0666.
    const mode_t saved = ::umask(022);
    { NaxOfstream(modulePath(dir.file("a")), kOut); }
    ::umask(0);
    { NaxOfstream(modulePath(dir.file("b")), kOut); }
    ::umask(saved);
    // The struct keyword is needed because stat also names the function called below.
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat(dir.file("a").c_str(), &a), 0);
    ASSERT_EQ(::stat(dir.file("b").c_str(), &b), 0);
    EXPECT_EQ(a.st_mode & 0777, 0644u);
    EXPECT_EQ(b.st_mode & 0777, 0666u);
}

TEST(NaxFdStreambufTest, ChangingDirectionTakesASeek) {
    TempFolder dir;
    NaxFstream file(modulePath(dir.file("rw")), kIn | kOut | kTrunc);
    file << "abc";
    EXPECT_EQ(file.get(), std::char_traits<char>::eof());  // still writing
    // The refused read set the stream's error bits, and with failbit set seekg would do nothing,
    // so they are cleared first. The seek then ends the writing and allows reading.
    file.clear();
    file.seekg(0);
    std::string got(3, '\0');
    file.read(got.data(), 3);
    EXPECT_EQ(got, "abc");
    file << "x";
    EXPECT_TRUE(file.bad());  // still reading
    file.clear();
    // After the failed write the same holds the other way round: clear, then seek, then write. The
    // end is at 3, so "d" makes "abcd", and the refused "x" is nowhere in the file.
    file.seekp(0, std::ios::end);
    file << "d";
    file.close();
    EXPECT_FALSE(file.fail());
    EXPECT_EQ(readWhole(dir.file("rw")), "abcd");
}

TEST(NaxFdStreambufTest, ACallersBufferKeepsThePosition) {
    TempFolder dir;
    const std::string bytes = countingBytes(3000);
    writeWhole(dir.file("data"), bytes);
    NaxFdStreambuf buffer;
    ASSERT_TRUE(buffer.open(modulePath(dir.file("data")), kIn));
    EXPECT_EQ(buffer.sbumpc(), static_cast<unsigned char>(bytes[0]));  // 1024 read ahead
    char mine[16];
    // 1023 bytes read ahead are still unread here. They must not get lost with the old buffer: the
    // next byte has to be byte 1, not byte 1024.
    ASSERT_EQ(buffer.setBuffer(mine, sizeof mine), &buffer);
    std::string rest(2999, '\0');
    EXPECT_EQ(buffer.sgetn(rest.data(), 2999), 2999);
    EXPECT_EQ(rest, bytes.substr(1));

    // Pending output goes out before the switch; unbuffered afterwards.
    NaxFdStreambuf out;
    ASSERT_TRUE(out.open(modulePath(dir.file("out")), kOut));
    out.sputc('a');
    ASSERT_EQ(out.setBuffer(nullptr, 0), &out);
    EXPECT_EQ(readWhole(dir.file("out")), "a");
    // With no buffer the byte reaches the file at once, without a sync or close.
    out.sputc('b');
    EXPECT_EQ(readWhole(dir.file("out")), "ab");
}

TEST(NaxFdStreambufTest, UnbufferedReading) {
    TempFolder dir;
    writeWhole(dir.file("abc"), "abc");
    NaxIfstream in(modulePath(dir.file("abc")));
    in.buffer()->setBuffer(nullptr, 0);
    // Even without a buffer peek must not use the byte up: get gives the same 'a', and tellg
    // counts it once.
    EXPECT_EQ(in.peek(), 'a');
    EXPECT_EQ(in.get(), 'a');
    EXPECT_EQ(in.tellg(), 1);
    std::string rest(2, '\0');
    in.read(rest.data(), 2);
    EXPECT_EQ(rest, "bc");
}

TEST(NaxFdStreambufTest, NothingIsKnownToBeAvailableBeforeTheFirstRead) {
    TempFolder dir;
    writeWhole(dir.file("abc"), "abc");
    NaxIfstream in(modulePath(dir.file("abc")));
    char got[4] = {};
    // readsome takes only what the buffer says it has, which is nothing before the first read. It
    // must say 0 and not -1, as -1 would set eofbit.
    EXPECT_EQ(in.readsome(got, 3), 0);
    EXPECT_FALSE(in.eof());
    // Makes the buffer read ahead, after which readsome finds the three bytes. The fourth element
    // of got stays zero and ends the string.
    in.peek();
    EXPECT_EQ(in.readsome(got, 3), 3);
    EXPECT_STREQ(got, "abc");
}

class NaxFdStreambufHostTest : public HostTest {};

// Such an open still succeeds but makes one assert report, and the buffer then neither reads nor
// writes. kTrunc has no effect without kOut, so the contents survive.
TEST_F(NaxFdStreambufHostTest, AModeWithoutInOrOutIsReportedAndLeavesTheFileAlone) {
    TempFolder dir;
    writeWhole(dir.file("keep"), "contents");
    NaxFdStreambuf buffer;
    EXPECT_TRUE(buffer.open(modulePath(dir.file("keep")), kBinary | kTrunc));
    ASSERT_EQ(asserts().reports().size(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "0");
    EXPECT_EQ(asserts().reports()[0].file, "naxfdstreambuf");
    EXPECT_EQ(asserts().reports()[0].line, 391);
    EXPECT_EQ(buffer.sputc('x'), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
    buffer.close();
    EXPECT_EQ(readWhole(dir.file("keep")), "contents");
}

}  // namespace
