// FIFOs and character devices as streams: whole transfers in both
// directions through a FIFO, every wait (for a reader, a writer, bytes)
// answering its cancel check, a reader that goes away failing the write
// instead of ending the process; and where a write to a path lands
// (regular file, stream or refused) with its links followed.

#include "data/io/stream_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/io/output_target.h"
#include "file_test_support.h"

namespace {

// A check that cancels at its n-th question.
StreamFile::CancelCheck cancelAt(int n) {
    // The count sits behind a shared pointer because copying a std::function copies its captures,
    // and copies of the check must go on counting together. With n = 3 the answers are false,
    // false, true, and true from then on.
    auto asked = std::make_shared<int>(0);
    return [asked, n] { return ++*asked >= n; };
}

TEST(StreamFile, WaitsForTheOtherEndUntilCancelled) {
    TempFolder dir;
    const std::string fifo = dir.file("p.ply");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No reader ever comes; then no writer ever comes.
    StreamFile writer;
    // The wait for a reader happens inside the open, so the third question makes the open itself
    // fail.
    EXPECT_FALSE(writer.openForWriting(fifo, cancelAt(3)));
    EXPECT_TRUE(writer.cancelled());
    EXPECT_EQ(writer.reason(), "interrupted");
    StreamFile reader;
    // Opening for reading succeeds with no writer there; the wait comes in readAll, which asks the
    // check given here.
    ASSERT_TRUE(reader.openForReading(fifo, cancelAt(3)));
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(reader.readAll(bytes));
    EXPECT_TRUE(reader.cancelled());
    EXPECT_TRUE(bytes.empty());
    struct stat info;
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(StreamFile, CarriesEveryByteAndFailsWhenTheReaderGoes) {
    TempFolder dir;
    const std::string fifo = dir.file("p.ply");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // More than a pipe holds, so that the writer waits for the reader.
    std::string sent(3 << 20, '\0');
    // The division shifts the pattern by one every 4096 bytes, so that a lost or swapped block
    // shows: byte 0 is 0, while byte 4096 is 28673 cut to 8 bits, which is 1. With i * 7 alone,
    // all blocks would be equal.
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 + i / 4096);
    std::vector<unsigned char> received;
    bool read = false;
    // The thread owns received and read until the join below; looking at them earlier would be a
    // data race.
    std::thread reading([&] {
        StreamFile reader;
        read = reader.openForReading(fifo, cancelAt(1000)) && reader.readAll(received);
    });
    StreamFile writer;
    ASSERT_TRUE(writer.openForWriting(fifo, cancelAt(1000)));
    EXPECT_TRUE(writer.write(sent.data(), sent.size()));
    EXPECT_EQ(writer.written(), sent.size());
    // The close has to come before the join: readAll ends at the end of the stream, which a FIFO
    // gives once its last writer has closed.
    EXPECT_TRUE(writer.close());
    reading.join();
    EXPECT_TRUE(read);
    EXPECT_TRUE(std::string(received.begin(), received.end()) == sent);

    StreamFile reader;
    // The reader opens first because both ends now share one thread and have no check to end a
    // wait.
    ASSERT_TRUE(reader.openForReading(fifo, nullptr));
    ASSERT_TRUE(writer.openForWriting(fifo, nullptr));
    reader.close();
    EXPECT_FALSE(writer.write("gone", 4));
    EXPECT_EQ(writer.reason(), std::string("write failed: ") + std::strerror(EPIPE));
    EXPECT_FALSE(writer.cancelled());
}

TEST(OutputTarget, OnlyRegularFilesAreReplacedAndLinksDecideNothing) {
    TempFolder dir;
    writeWhole(dir.file("real.ply"), "old");
    ASSERT_EQ(::mkfifo(dir.file("p.ply").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("dir.ply").c_str(), 0755), 0);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("s.ply");
    // Strictly less, so that the terminating null of the strcpy fits too.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The link texts are bare names, which resolve in the link's own folder. Nothing named
    // later.ply exists, so its link dangles and stands for a file still to be created.
    for (const char* name : {"real.ply", "p.ply", "dir.ply", "s.ply", "later.ply"})
        ASSERT_EQ(::symlink(name, dir.file(std::string("to-") + name).c_str()), 0);
    const struct {
        std::string name;
        OutputKind kind;
        std::string path;  // reached
        std::string refusal;
    } cases[] = {
        {"real.ply", OutputKind::File, dir.file("real.ply"), ""},
        {"to-real.ply", OutputKind::File, dir.file("real.ply"), ""},
        {"to-later.ply", OutputKind::File, dir.file("later.ply"), ""},
        {"to-p.ply", OutputKind::Stream, dir.file("to-p.ply"), ""},
        {"/dev/null", OutputKind::Stream, "/dev/null", ""},
        {"dir.ply", OutputKind::Refused, dir.file("dir.ply"), "is a folder"},
        {"to-dir.ply", OutputKind::Refused, dir.file("dir.ply"), "is a folder"},
        {"to-s.ply", OutputKind::Refused, dir.file("s.ply"), "is a socket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string given = c.name[0] == '/' ? c.name : dir.file(c.name);
        OutputTarget target;
        int error = 0;
        // A refusal is an answer, not an error: the call returns true for those rows too and puts
        // the text in the target.
        ASSERT_TRUE(findOutputTarget(given, target, error));
        EXPECT_EQ(target.kind, c.kind);
        // The paths in the refused rows are not compared.
        if (c.kind != OutputKind::Refused) {
            EXPECT_EQ(target.path, c.path);
        }
        EXPECT_EQ(target.refusal, c.refusal);
        EXPECT_EQ(refusedOutputText(given), c.refusal);
    }
    ::close(server);
    // A link to itself can't be resolved, so here the call returns false and hands back the
    // system's error.
    ASSERT_EQ(::symlink("loop.ply", dir.file("loop.ply").c_str()), 0);
    OutputTarget target;
    int error = 0;
    EXPECT_FALSE(findOutputTarget(dir.file("loop.ply"), target, error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_TRUE(StreamFile::isStream(dir.file("to-p.ply")));
    EXPECT_FALSE(StreamFile::isStream(dir.file("to-real.ply")));
}

}  // namespace
