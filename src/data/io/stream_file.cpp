/*
 * Moves bytes through a FIFO or character device over a non-blocking descriptor, so that waiting
 * happens in short sleeps or polls with the cancel check asked in between. Both public opens go
 * through `open`, which clears the state of an earlier use; `write` and `readAll` then loop over
 * partial transfers and leave the waiting to `wait`. The first failure stays in `reason_`, and
 * from then on both refuse to transfer until the next open.
 */
#include "data/io/stream_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// How long one wait lasts before the cancel check is asked again.
constexpr int kWaitMilliseconds = 100;
constexpr std::size_t kReadChunk = 1u << 20;

bool isFifo(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// write(2) with SIGPIPE held back on this thread: a reader that went away
// answers EPIPE instead of ending the process. A SIGPIPE the write raised
// is taken off again; one pending before stays.
ssize_t writeWithoutSigpipe(int descriptor, const void* data, std::size_t size) {
    sigset_t pipeSignal, old, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    // Asked before the write: pending SIGPIPEs do not queue, so afterwards an earlier one could
    // not be told from the write's own.
    const bool wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::write(descriptor, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        const timespec none{0, 0};
        // Must come before the old mask is restored, or the signal would be delivered at that
        // moment. The zero timeout makes this a poll that never sleeps.
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // The calls since the write may have changed errno, which the caller still reads.
    errno = error;
    return written;
}

}  // namespace

bool StreamFile::isStream(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
}

bool StreamFile::openForWriting(const std::string& path, CancelCheck cancelled) {
    return open(path, true, std::move(cancelled));
}

bool StreamFile::openForReading(const std::string& path, CancelCheck cancelled) {
    return open(path, false, std::move(cancelled));
}

bool StreamFile::fail(const std::string& what, int error) {
    // Keeps the first reason only, since later failures are mostly its consequences. With ENOENT
    // "cannot open" becomes "cannot open: No such file or directory"; with 0 the text stands
    // alone.
    if (reason_.empty()) reason_ = error != 0 ? what + ": " + std::strerror(error) : what;
    return false;
}

bool StreamFile::open(const std::string& path, bool writing, CancelCheck cancelled) {
    // Closing comes before the reset, because a failing close would leave its own reason behind.
    close();
    reason_.clear();
    cancelled_ = false;
    written_ = 0;
    cancel_ = std::move(cancelled);
    // Never blocking in open: a FIFO opened for writing without a reader
    // answers ENXIO at once and is tried again until one comes.
    const int flags = (writing ? O_WRONLY : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (;;) {
        const int descriptor = ::open(path.c_str(), flags);
        if (descriptor >= 0) {
            descriptor_ = descriptor;
            break;
        }
        // Saved at once, as the stat in `isFifo` may overwrite errno.
        const int error = errno;
        if (error == EINTR) continue;
        // ENXIO can also come from a device, where no reader will ever turn up; only a FIFO is
        // worth trying again.
        if (!(writing && error == ENXIO && isFifo(path))) return fail("cannot open", error);
        if (cancel_ && cancel_()) {
            cancelled_ = true;
            return fail("interrupted", 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds / 2));
    }
    struct stat info;
    if (::fstat(descriptor_, &info) != 0) {
        const int error = errno;
        close();
        return fail("cannot open", error);
    }
    // Asks the opened descriptor, not the path, so the answer holds for the very file that will be
    // used.
    if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
        close();
        return fail("is no FIFO or character device", 0);
    }
    return true;
}

bool StreamFile::wait(short events) {
    for (;;) {
        if (cancel_ && cancel_()) {
            cancelled_ = true;
            return fail("interrupted", 0);
        }
        pollfd ready{descriptor_, events, 0};
        const int n = ::poll(&ready, 1, kWaitMilliseconds);
        // An error or hang-up also counts as ready; the read or write that follows then reports
        // it.
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return fail("cannot wait for the stream", errno);
    }
}

bool StreamFile::write(const void* data, std::size_t size) {
    if (descriptor_ < 0 || !reason_.empty()) return fail("write to a stream not open", 0);
    // Asked on every call, because a stream that takes all bytes at once never gets to `wait`.
    if (cancel_ && cancel_()) {
        cancelled_ = true;
        return fail("interrupted", 0);
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = writeWithoutSigpipe(descriptor_, bytes, size);
        // A FIFO may take only part: if 65536 of 100000 bytes went in, the next round offers the
        // remaining 34464.
        if (written > 0) {
            written_ += static_cast<std::uint64_t>(written);
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait(POLLOUT)) return false;
            continue;
        }
        // A write of 0 bytes sets no errno, so EIO stands in for it and the loop cannot spin.
        return fail("write failed", written < 0 ? errno : EIO);
    }
    return true;
}

bool StreamFile::readAll(std::vector<unsigned char>& bytes) {
    if (descriptor_ < 0 || !reason_.empty()) return fail("read of a stream not open", 0);
    for (;;) {
        // Before a FIFO's first writer comes, a read would answer its end:
        // only what poll calls ready is read.
        if (!wait(POLLIN)) return false;
        const std::size_t at = bytes.size();
        // Grows by a full chunk and is cut back to what arrived: 300 bytes held and 4096 read
        // leave 4396. A failed read leaves the 300.
        bytes.resize(at + kReadChunk);
        const ssize_t got = ::read(descriptor_, bytes.data() + at, kReadChunk);
        bytes.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got > 0) continue;
        if (got == 0) return true;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return fail("read failed", errno);
    }
}

bool StreamFile::close() {
    if (descriptor_ >= 0) {
        const int error = ::close(descriptor_) == 0 ? 0 : errno;
        descriptor_ = -1;
        // The descriptor counts as gone even after an error and is not closed twice, since its
        // number may already belong to another file.
        if (error != 0 && error != EINTR) return fail("cannot close", error);
    }
    return reason_.empty();
}
