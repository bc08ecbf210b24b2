#include "data/io/nax_fd_streambuf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "data/io/os_path.h"
#include "frame/host_hook.h"
#include "frame/lum_wstring.h"

static_assert(sizeof(off_t) == 8, "file offsets are 64 bits wide");

namespace {

// The most one read or write call is asked to move.
constexpr std::streamsize kMaxPerCall = INT_MAX;

// Descriptor flags for an open mode; `0` is reported for a mode that
// neither reads nor writes, and that open creates the file but leaves it as it is.
int descriptorFlags(int mode) {
    using namespace NaxOpenMode;
    int flags = O_CREAT | O_CLOEXEC;
    const bool in = (mode & kIn) != 0;
    const bool out = (mode & kOut) != 0;
    if (in && out) {
        flags |= O_RDWR;
    } else if (in) {
        flags = (flags & ~O_CREAT) | O_RDONLY;
    } else if (out) {
        flags |= O_WRONLY;
    } else {
        naxAssert("0", "naxfdstreambuf", 391);
        return flags | O_RDONLY;
    }
    if ((mode & kTrunc) || !(mode & (kIn | kAte | kApp))) flags |= O_TRUNC;
    if (mode & kApp) flags |= O_APPEND;
    return flags;
}

}  // namespace

NaxFdStreambuf::~NaxFdStreambuf() {
    close();
    freeOwnedBuffer();
}

// ---- opening and closing ------------------------------------------------------

NaxFdStreambuf* NaxFdStreambuf::open(const char* osPath, int mode) {
    if (isOpen()) return nullptr;
    const int descriptor = ::open(osPath ? osPath : "", descriptorFlags(mode), 0666);
    if (descriptor < 0) return nullptr;
    if ((mode & NaxOpenMode::kAte) && ::lseek(descriptor, 0, SEEK_END) < 0) {
        ::close(descriptor);
        return nullptr;
    }
    return attach(descriptor, mode);
}

NaxFdStreambuf* NaxFdStreambuf::open(const LumWString& path, int mode) {
    if (isOpen()) return nullptr;
    std::string osPath;
    if (!pathToOs(path, &osPath)) {
        errno = EINVAL;
        return nullptr;
    }
    return open(osPath.c_str(), mode);
}

NaxFdStreambuf* NaxFdStreambuf::attach(int descriptor, int mode) {
    if (isOpen() || descriptor == -1) return nullptr;
    descriptor_ = descriptor;
    readFailed_ = false;
    if (!buffer_) {
        // Without memory for a buffer the stream works unbuffered.
        buffer_ = new (std::nothrow) char[kBufferSize];
        bufferSize_ = buffer_ ? kBufferSize : 0;
        ownsBuffer_ = buffer_ != nullptr;
    }
    state_ = mode & (kReadable | kWritable);
    resetAreas();
    return this;
}

NaxFdStreambuf* NaxFdStreambuf::close() {
    if (!isOpen()) return nullptr;
    bool ok = true;
    if ((state_ & (kReading | kWriting)) == kWriting) ok = writePending();
    if (::close(descriptor_) != 0) ok = false;
    descriptor_ = -1;
    state_ = 0;
    resetAreas();
    return ok ? this : nullptr;
}

NaxFdStreambuf* NaxFdStreambuf::setBuffer(char* buffer, int size) {
    if (isOpen()) {
        // Nothing may be lost in the switch: pending output goes out, and
        // bytes read ahead are given back to the descriptor.
        if ((state_ & kWriting) && !writePending()) return nullptr;
        const off_t ahead = (state_ & kReading) ? egptr() - gptr() : 0;
        if (ahead > 0 && ::lseek(descriptor_, -ahead, SEEK_CUR) < 0) return nullptr;
    }
    freeOwnedBuffer();
    buffer_ = buffer;
    bufferSize_ = buffer ? std::max(size, 0) : 0;
    ownsBuffer_ = false;
    state_ &= ~(kReading | kWriting);
    resetAreas();
    return this;
}

void NaxFdStreambuf::resetAreas() {
    char* base = bufferSize_ > 0 ? buffer_ : &single_;
    setg(base, base, base);
    setp(nullptr, nullptr);
}

void NaxFdStreambuf::freeOwnedBuffer() {
    if (ownsBuffer_) delete[] buffer_;
    buffer_ = nullptr;
    bufferSize_ = 0;
    ownsBuffer_ = false;
    resetAreas();
}

// ---- the descriptor -----------------------------------------------------------

std::streamsize NaxFdStreambuf::writeAll(const char* source, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        const size_t chunk = static_cast<size_t>(std::min(count - done, kMaxPerCall));
        const ssize_t n = ::write(descriptor_, source + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the device takes no more
        done += n;
    }
    return done;
}

std::streamsize NaxFdStreambuf::readAll(char* destination, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        const size_t chunk = static_cast<size_t>(std::min(count - done, kMaxPerCall));
        const ssize_t n = ::read(descriptor_, destination + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readFailed_ = true;
        if (n <= 0) break;  // the end of the file, or an error
        done += n;
    }
    return done;
}

bool NaxFdStreambuf::writePending() {
    if (!pbase() || pptr() == pbase()) return true;
    const std::streamsize pending = pptr() - pbase();
    const std::streamsize written = writeAll(pbase(), pending);
    const int kept = static_cast<int>(pending - written);
    // The bytes the device did not take stay pending, at the start.
    if (kept > 0 && written > 0) std::memmove(buffer_, buffer_ + written, kept);
    setp(buffer_, buffer_ + bufferSize_ - 1);
    pbump(kept);
    return kept == 0;
}

// ---- writing ------------------------------------------------------------------

NaxFdStreambuf::int_type NaxFdStreambuf::overflow(int_type ch) {
    if (!canWrite()) return traits_type::eof();
    state_ |= kWriting;
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return writePending() ? traits_type::not_eof(ch) : traits_type::eof();
    if (pbase() && pptr() > pbase()) {
        // The spare byte behind the put area takes ch, and the whole
        // buffer goes out in one write.
        *pptr() = traits_type::to_char_type(ch);
        const std::streamsize total = pptr() - pbase() + 1;
        const std::streamsize written = writeAll(pbase(), total);
        if (written == total) {
            setp(buffer_, buffer_ + bufferSize_ - 1);
            return ch;
        }
        // ch was not taken; the earlier bytes the device did not take stay pending.
        const int kept = static_cast<int>(std::max<std::streamsize>(total - 1 - written, 0));
        if (kept > 0 && written > 0) std::memmove(buffer_, buffer_ + written, kept);
        setp(buffer_, buffer_ + bufferSize_ - 1);
        pbump(kept);
        return traits_type::eof();
    }
    if (bufferSize_ > 1) {
        setp(buffer_, buffer_ + bufferSize_ - 1);
        setg(buffer_, buffer_, buffer_);
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
        return ch;
    }
    const char single = traits_type::to_char_type(ch);
    return writeAll(&single, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize NaxFdStreambuf::xsputn(const char* source, std::streamsize count) {
    if (!canWrite() || count <= 0) return 0;
    state_ |= kWriting;
    if (bufferSize_ > 1) {
        if (!pbase()) {
            setp(buffer_, buffer_ + bufferSize_ - 1);
            setg(buffer_, buffer_, buffer_);
        }
        // A short text joins the pending bytes.
        if (count <= epptr() - pptr()) {
            std::memcpy(pptr(), source, static_cast<size_t>(count));
            pbump(static_cast<int>(count));
            return count;
        }
    }
    // A longer one goes straight to the descriptor, but only after every
    // pending byte: nothing is written ahead of them.
    if (!writePending()) return 0;
    return writeAll(source, count);
}

int NaxFdStreambuf::sync() {
    if (state_ & kWriting) return writePending() ? 0 : -1;
    return 0;
}

// ---- reading ------------------------------------------------------------------

NaxFdStreambuf::int_type NaxFdStreambuf::underflow() {
    if (!canRead()) return traits_type::eof();
    state_ |= kReading;
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    char* base = bufferSize_ > 0 ? buffer_ : &single_;
    const size_t size = static_cast<size_t>(std::max(bufferSize_, 1));
    ssize_t n;
    do {
        n = ::read(descriptor_, base, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) readFailed_ = true;
    if (n <= 0) {
        setg(base, base, base);
        return traits_type::eof();
    }
    setg(base, base, base + n);
    return traits_type::to_int_type(*gptr());
}

std::streamsize NaxFdStreambuf::showmanyc() {
    if (!canRead()) return -1;
    // Before the first read nothing is known, which is not the end.
    return (state_ & kReading) ? egptr() - gptr() : 0;
}

std::streamsize NaxFdStreambuf::readBlock(char* destination, std::streamsize count) {
    if (!canRead() || count <= 0) return 0;
    state_ |= kReading;
    // The bytes already read ahead come first.
    const std::streamsize buffered = std::min<std::streamsize>(egptr() - gptr(), count);
    if (buffered > 0) {
        std::memcpy(destination, gptr(), static_cast<size_t>(buffered));
        gbump(static_cast<int>(buffered));
    }
    return buffered + readAll(destination + buffered, count - buffered);
}

std::streamsize NaxFdStreambuf::readBounded(char* destination, std::streamsize capacity,
                                            std::streamsize count) {
    return readBlock(destination, std::min(capacity, count));
}

std::streamsize NaxFdStreambuf::xsgetn(char* destination, std::streamsize count) {
    return readBlock(destination, count);
}

NaxFdStreambuf::int_type NaxFdStreambuf::pbackfail(int_type ch) {
    if (!canRead()) return traits_type::eof();
    const bool any = traits_type::eq_int_type(ch, traits_type::eof());
    if (gptr() > eback()) {
        const char before = gptr()[-1];
        if (!any && traits_type::to_char_type(ch) != before) return traits_type::eof();
        gbump(-1);
        return traits_type::to_int_type(before);
    }
    // Step the descriptor back over the byte before the current one and read it again.
    if (seekoff(-1, std::ios_base::cur, std::ios_base::in) == pos_type(off_type(-1)))
        return traits_type::eof();
    const int_type again = underflow();
    if (traits_type::eq_int_type(again, traits_type::eof())) return again;
    if (!any && !traits_type::eq_int_type(again, ch)) {
        gbump(1);  // not the byte asked for: stay where the stream was
        return traits_type::eof();
    }
    return again;
}

// ---- positioning --------------------------------------------------------------

NaxFdStreambuf::pos_type NaxFdStreambuf::seekoff(off_type offset, std::ios_base::seekdir way,
                                                 std::ios_base::openmode) {
    const pos_type failed(off_type(-1));
    if (!isOpen()) return failed;
    if ((state_ & kWriting) && !writePending()) return failed;
    int whence = SEEK_SET;
    if (way == std::ios_base::cur) {
        whence = SEEK_CUR;
        // The descriptor is ahead of the stream by the bytes read ahead.
        if (state_ & kReading) offset -= egptr() - gptr();
    } else if (way == std::ios_base::end) {
        whence = SEEK_END;
    }
    const off_t position = ::lseek(descriptor_, static_cast<off_t>(offset), whence);
    if (position < 0) return failed;  // nothing dropped: the stream stays where it was
    state_ &= ~(kReading | kWriting);
    resetAreas();
    return pos_type(static_cast<off_type>(position));
}

NaxFdStreambuf::pos_type NaxFdStreambuf::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}
