#pragma once
// Buffered reading of a scan file: bulk reads into one buffer, byte access for
// binary bodies and line access for text, with the absolute byte offset and
// the line number for error messages. A regular file is read up to as many
// bytes as it had when it was opened; a FIFO or a character device (a pipe)
// is read whole into memory first, never sought. Either way every count a
// header announces can be checked against `remaining()` before anything is
// allocated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BinInput;

// Reads everything left of a module stream (a scan or point object handed
// over as a stream) into `bytes`. False when the stream is not good and
// gave nothing.
bool readStreamBytes(BinInput& in, std::vector<unsigned char>& bytes);

// Whether the bytes start with a PLY file's first line ("ply").
bool startsAsPly(const std::vector<unsigned char>& bytes);

// A reader's error for bytes read under `name` ("NAME: REASON"), without
// the name: the reason alone, its position first, for a caller that names
// the file itself.
std::string streamReadReason(const std::string& name, const std::string& error);

class ScanInput {
public:
    ScanInput() = default;
    ~ScanInput();
    ScanInput(const ScanInput&) = delete;
    ScanInput& operator=(const ScanInput&) = delete;

    // Opens a regular file, or takes a FIFO's or character device's whole
    // stream (waiting for a FIFO's writer while the user does not stop the
    // program, host/services/user_stop.h). False with error() ("cannot
    // open: ...", "is a directory", "is a block device", "interrupted")
    // otherwise.
    bool open(const std::string& path);
    // Reads from bytes already in memory (a scan handed over as a stream):
    // the input is exactly those bytes.
    void openBytes(std::vector<unsigned char> bytes);

    std::uint64_t size() const { return size_; }
    // Absolute offset of the next unread byte.
    std::uint64_t offset() const { return fileOffset_ - (end_ - begin_); }
    std::uint64_t remaining() const { return size_ - offset(); }

    // Makes at least n unread bytes available at data(). False when fewer are
    // left in the file, or on a read error (ioFailed()).
    bool ensure(std::size_t n) { return end_ - begin_ >= n || fill(n); }
    const unsigned char* data() const { return buffer_.data() + begin_; }
    std::size_t available() const { return end_ - begin_; }
    void consume(std::size_t n) { begin_ += n; }
    // Skips n bytes; false when the file has fewer left.
    bool skip(std::uint64_t n);

    // The next line without its end ("\n" or "\r\n"); the view stays valid
    // until the next read. False at the end of the file, when a line is longer
    // than maxLength (lineTooLong()) or on a read error.
    bool nextLine(std::string_view& line, std::size_t maxLength = kMaxLine);
    // Number of the line nextLine returned last (1-based; counting from the
    // start of the file, header lines included).
    std::uint64_t lineNumber() const { return line_; }
    bool lineTooLong() const { return lineTooLong_; }

    // Asked by the readers once per record they read: at every
    // kStopCheckEvery-th record, whether the user stopped the program
    // (host/services/user_stop.h), as a FIFO's wait asks. Once stopped, true
    // with error() "interrupted": the reader ends with nothing loaded.
    bool stopRequested() { return ++records_ % kStopCheckEvery == 0 && stopAsked(); }
    static constexpr std::uint64_t kStopCheckEvery = 1024;

    bool ioFailed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    static constexpr std::size_t kMaxLine = 64u << 20;

private:
    bool fill(std::size_t n);
    bool stopAsked();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t fileOffset_ = 0;  // bytes read from the file so far
    std::vector<unsigned char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t line_ = 0;
    bool lineTooLong_ = false;
    std::uint64_t records_ = 0;  // records the readers asked about
    std::string error_;
};
