#pragma once
// NaxFdStreambuf: a standard stream buffer over a raw file descriptor, with a
// 1024-byte buffer used either for reading ahead or for collecting output
// (never both at once: changing direction takes a seek). The module's file
// streams (nax_fstream.h) are built on it; files are opened by path in the
// module's form and reach the system through data/io/os_path.h.
//
// Open modes are given in the module's own bits (NaxOpenMode), which
// translate to descriptor flags: every open creates the file (permissions
// 0666, less the umask) except an input-only one; input and output opens
// read-write; output truncates unless the mode has input, "ate" or append;
// append writes at the end. Text mode changes nothing here: line ends are
// never translated.

#include <cstdint>
#include <streambuf>

class LumWString;

// Open-mode bits (also given to NaxIfstream, NaxOfstream and NaxFstream).
namespace NaxOpenMode {
constexpr int kIn = 1;
constexpr int kOut = 2;
constexpr int kAte = 4;
constexpr int kApp = 8;
constexpr int kTrunc = 16;
constexpr int kBinary = 32;
}  // namespace NaxOpenMode

class NaxFdStreambuf : public std::streambuf {
public:
    static constexpr int kBufferSize = 1024;

    NaxFdStreambuf() = default;
    // Closes (writing pending output) and frees an owned buffer.
    ~NaxFdStreambuf() override;
    NaxFdStreambuf(const NaxFdStreambuf&) = delete;
    NaxFdStreambuf& operator=(const NaxFdStreambuf&) = delete;

    // Opens a system path (UTF-8, "/") or a path in the module's form. Null
    // when already open or when the file cannot be opened; otherwise as attach.
    NaxFdStreambuf* open(const char* osPath, int mode);
    NaxFdStreambuf* open(const LumWString& path, int mode);
    // Takes an open descriptor: null when already open or when it is -1.
    // Allocates the buffer when there is none, takes the readable and
    // writable bits of `mode` (in and out) and answers this.
    NaxFdStreambuf* attach(int descriptor, int mode);
    // Writes pending output, then closes the descriptor. Null when nothing
    // was open, or when pending output or the close itself failed (the
    // descriptor is closed all the same).
    NaxFdStreambuf* close();
    bool isOpen() const { return descriptor_ != -1; }
    int descriptor() const { return descriptor_; }
    // A read from the descriptor failed (as opposed to reaching the end of
    // the file) since the buffer was opened.
    bool readFailed() const { return readFailed_; }

    // Uses the caller's buffer (not owned; `size` 0 or 1: unbuffered) after
    // writing pending output and giving back bytes read ahead; an owned
    // buffer is freed.
    virtual NaxFdStreambuf* setBuffer(char* buffer, int size);
    // Reads up to `count` bytes: first the ones already read ahead, then
    // from the descriptor. Answers the count read.
    virtual std::streamsize readBlock(char* destination, std::streamsize count);
    // The same into a destination of `capacity` bytes.
    virtual std::streamsize readBounded(char* destination, std::streamsize capacity,
                                        std::streamsize count);

protected:
    int_type overflow(int_type ch) override;
    int_type pbackfail(int_type ch) override;
    std::streamsize showmanyc() override;
    int_type underflow() override;
    std::streamsize xsgetn(char* destination, std::streamsize count) override;
    std::streamsize xsputn(const char* source, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which = std::ios_base::in |
                                                     std::ios_base::out) override;
    pos_type seekpos(pos_type position,
                     std::ios_base::openmode which = std::ios_base::in |
                                                     std::ios_base::out) override;
    int sync() override;

private:
    enum : int { kReadable = 1, kWritable = 2, kReading = 4, kWriting = 8 };

    bool canRead() const { return (state_ & kReadable) && !(state_ & kWriting); }
    bool canWrite() const { return (state_ & kWritable) && !(state_ & kReading); }
    // Writes the pending output in full. True when all of it reached the
    // descriptor (the put pointer then returns to the start); on failure the
    // bytes not written stay pending.
    bool writePending();
    // Writes `count` bytes to the descriptor, retrying short writes; answers
    // the count written.
    std::streamsize writeAll(const char* source, std::streamsize count);
    // Reads up to `count` bytes from the descriptor, retrying short reads
    // until the end of the file; answers the count read.
    std::streamsize readAll(char* destination, std::streamsize count);
    // Empties the get area and drops the put area.
    void resetAreas();
    void freeOwnedBuffer();

    bool ownsBuffer_ = false;
    int descriptor_ = -1;
    int state_ = 0;
    int bufferSize_ = 0;
    char* buffer_ = nullptr;
    char single_ = 0;  // the get area of an unbuffered read
    bool readFailed_ = false;
};
