/*
 * Serves the bytes of a scan file to the parsers through one buffer that slides over the file. The
 * unread bytes lie in buffer_ from begin_ to end_, and fileOffset_ is where the next read from the
 * descriptor starts; fill and skip keep the three in step. Streams and bytes in memory go in whole
 * through openBytes and need no descriptor. A failure is kept in error_, after which fill reads no
 * more, while a plain end of file leaves it empty.
 */
#include "host/io/scan_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/io/bin_input.h"
#include "data/io/stream_file.h"
#include "host/services/user_stop.h"

namespace {
constexpr std::size_t kChunk = 1u << 20;
}

// Grows the vector by 1 MiB a round and trims it to what came, a negative count taken as 0; a
// short round ends the loop. The result is false when the stream is not good and not one byte
// arrived.
bool readStreamBytes(BinInput& in, std::vector<unsigned char>& bytes) {
    bytes.clear();
    constexpr int kStep = 1 << 20;
    for (;;) {
        const size_t at = bytes.size();
        bytes.resize(at + kStep);
        const int got = in.read(bytes.data() + at, kStep);
        bytes.resize(at + static_cast<size_t>(std::max(got, 0)));
        if (got < kStep) break;
    }
    return in.isGood() || !bytes.empty();
}

bool startsAsPly(const std::vector<unsigned char>& bytes) {
    // The fourth byte must be a line end, so a text that starts with "plywood" does not match.
    return bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 3, "ply") &&
           (bytes[3] == '\n' || bytes[3] == '\r');
}

// Takes the name off the front of a message, so that a caller adding it does not show it twice:
// "a.ply" with "a.ply: no data" gives "no data".
std::string streamReadReason(const std::string& name, const std::string& error) {
    const std::string prefix = name + ": ";
    return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

ScanInput::~ScanInput() {
    if (fd_ >= 0) ::close(fd_);
}

bool ScanInput::open(const std::string& path) {
    if (StreamFile::isStream(path)) {
        // A FIFO or a character device is a stream: taken whole (a FIFO
        // waits for its writer), then read like a file's bytes.
        StreamFile stream;
        std::vector<unsigned char> bytes;
        if (!stream.openForReading(path, userStopRequested) || !stream.readAll(bytes)) {
            error_ = stream.reason();
            return false;
        }
        openBytes(std::move(bytes));
        return true;
    }
    // Without blocking, should a FIFO have taken the name meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, because the stat below may overwrite errno.
        const int error = errno;
        struct stat info;
        error_ = ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)
                     ? "is a socket"
                     : std::string("cannot open: ") + std::strerror(error);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error_ = std::string("cannot open: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode)   ? "is a directory"
                 : S_ISBLK(info.st_mode) ? "is a block device"
                                         : "not a regular file";
        ::close(fd);
        return false;
    }
    // From here the destructor closes the descriptor; the refusals after the open close it
    // themselves.
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    // A small file needs no more than its size.
    buffer_.resize(static_cast<std::size_t>(std::clamp<std::uint64_t>(size_, 1, kChunk)));
    return true;
}

void ScanInput::openBytes(std::vector<unsigned char> bytes) {
    buffer_ = std::move(bytes);
    size_ = buffer_.size();
    // The content counts as read already, which leaves nothing for fill to fetch.
    fileOffset_ = size_;
    begin_ = 0;
    end_ = buffer_.size();
}

// Makes at least n unread bytes available, those already buffered included. It may move or
// reallocate the buffer, which ends the views nextLine has handed out.
bool ScanInput::fill(std::size_t n) {
    if (fd_ < 0 || !error_.empty()) return false;
    if (n > remaining()) return false;
    // Move the unread bytes to the front and make room for at least n.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() < n) buffer_.resize(std::max(n, 2 * buffer_.size()));
    while (end_ < n) {
        const std::uint64_t leftInFile = size_ - fileOffset_;
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - end_, leftInFile));
        if (want == 0) return false;
        const ssize_t got = ::read(fd_, buffer_.data() + end_, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            error_ = std::string("read failed: ") + std::strerror(errno);
            return false;
        }
        if (got == 0) {
            // The file shrank since it was opened: it ends here.
            size_ = fileOffset_;
            return false;
        }
        end_ += static_cast<std::size_t>(got);
        fileOffset_ += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The stop is recorded as an error, so that callers report it like one and fill refuses to go on.
bool ScanInput::stopAsked() {
    if (!userStopRequested()) return false;
    error_ = "interrupted";
    return true;
}

bool ScanInput::skip(std::uint64_t n) {
    if (n > remaining()) return false;
    const std::size_t inBuffer = end_ - begin_;
    if (n <= inBuffer) {
        begin_ += static_cast<std::size_t>(n);
        return true;
    }
    // The descriptor stands past the buffered bytes, so the seek is absolute: at offset 100 with
    // 50 bytes unread, skipping 80 goes to 180, not to 150 + 80.
    const std::uint64_t target = offset() + n;
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) {
        error_ = std::string("seek failed: ") + std::strerror(errno);
        return false;
    }
    begin_ = end_ = 0;
    fileOffset_ = target;
    return true;
}

// The line is a view into buffer_, good until the buffer is next refilled. The length is checked
// before a trailing CR is dropped, and a line too long is left unread and uncounted, so the line
// in question is line_ + 1.
bool ScanInput::nextLine(std::string_view& line, std::size_t maxLength) {
    std::size_t searched = 0;
    for (;;) {
        const unsigned char* start = buffer_.data() + begin_;
        const std::size_t have = end_ - begin_;
        const void* nl = std::memchr(start + searched, '\n', have - searched);
        if (nl != nullptr) {
            std::size_t len = static_cast<const unsigned char*>(nl) - start;
            if (len > maxLength) {
                lineTooLong_ = true;
                return false;
            }
            begin_ += len + 1;
            if (len > 0 && start[len - 1] == '\r') --len;
            line = std::string_view(reinterpret_cast<const char*>(start), len);
            ++line_;
            return true;
        }
        // Counted from begin_, so it still holds after fill has moved the bytes, and no byte is
        // searched twice.
        searched = have;
        if (remaining() == have) {
            // The last line of a file that does not end with a line end.
            if (have == 0) return false;
            if (have > maxLength) {
                lineTooLong_ = true;
                return false;
            }
            std::size_t len = have;
            begin_ = end_;
            if (start[len - 1] == '\r') --len;
            line = std::string_view(reinterpret_cast<const char*>(start), len);
            ++line_;
            return true;
        }
        // Stops here so that a large file without line ends is not gathered into memory whole.
        if (have > maxLength) {
            lineTooLong_ = true;
            return false;
        }
        // Read more: at least one more chunk, up to the file's end.
        const std::uint64_t more = std::min<std::uint64_t>(remaining(), have + kChunk);
        if (!fill(static_cast<std::size_t>(more))) {
            if (ioFailed()) return false;
            // The file shrank: take what is there.
            searched = 0;
            // With the size cut down, the next round takes the buffered bytes as the last lines;
            // in any other state the loop could repeat without progress.
            if (remaining() != end_ - begin_) return false;
        }
    }
}
