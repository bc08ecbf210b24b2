#pragma once
// The module's file streams: standard input, output and input-output
// streams over a NaxFdStreambuf, opened by a path in the module's form. A
// failed open leaves the stream with failbit and badbit set; the destructors
// close (writing pending output).

#include <istream>
#include <ostream>

#include "data/io/nax_fd_streambuf.h"

class LumWString;

// Reads a file in binary (NaxOpenMode::kIn | kBinary).
class NaxIfstream : public std::istream {
public:
    NaxIfstream();
    explicit NaxIfstream(const LumWString& path);
    ~NaxIfstream() override;

    void open(const LumWString& path);
    bool isOpen() const { return buffer_.isOpen(); }
    // Sets failbit when the close failed.
    void close();
    NaxFdStreambuf* buffer() { return &buffer_; }

private:
    NaxFdStreambuf buffer_;
};

// Writes a file opened with exactly the given NaxOpenMode bits (out alone
// truncates; out | app appends).
class NaxOfstream : public std::ostream {
public:
    NaxOfstream();
    NaxOfstream(const LumWString& path, int mode);
    ~NaxOfstream() override;

    void open(const LumWString& path, int mode);
    bool isOpen() const { return buffer_.isOpen(); }
    // Sets failbit when pending output could not be written or the close failed.
    void close();
    NaxFdStreambuf* buffer() { return &buffer_; }

private:
    NaxFdStreambuf buffer_;
};

// Reads and writes a file opened with exactly the given NaxOpenMode bits.
class NaxFstream : public std::iostream {
public:
    NaxFstream();
    NaxFstream(const LumWString& path, int mode);
    ~NaxFstream() override;

    void open(const LumWString& path, int mode);
    bool isOpen() const { return buffer_.isOpen(); }
    void close();
    NaxFdStreambuf* buffer() { return &buffer_; }

private:
    NaxFdStreambuf buffer_;
};
