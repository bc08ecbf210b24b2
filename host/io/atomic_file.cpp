#include "host/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name beside the target that no other writer is likely to pick; O_EXCL
// settles the rest.
std::string temporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%08x-%u", static_cast<long>(::getpid()), salt,
                  counter.fetch_add(1));
    const std::size_t slash = path.rfind('/');
    const std::string dirPart = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return dirPart + "." + baseNameOf(path) + suffix;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const std::string& what, int err) {
    if (error_.empty()) {
        error_ = path_ + ": " + what;
        if (err != 0) error_ += std::string(": ") + std::strerror(err);
    }
    return false;
}

bool AtomicFile::open() {
    if (fd_ >= 0) return true;
    if (path_.empty()) return fail("no file name", 0);
    if (path_.back() == '/') return fail("is a directory name", 0);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryName(path_);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            tempPath_ = std::move(candidate);
            buffer_.resize(kBufferSize);
            used_ = 0;
            return true;
        }
        if (errno != EEXIST) {
            return fail("cannot create a temporary file in " + directoryOf(path_), errno);
        }
    }
    return fail("cannot create a temporary file in " + directoryOf(path_), EEXIST);
}

bool AtomicFile::flushBuffer() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            used_ = 0;
            return fail("write failed", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (failed()) return false;
    if (fd_ < 0) return fail("write to a file that is not open", 0);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (used_ == buffer_.size() && !flushBuffer()) return false;
        const std::size_t n = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0 && !failed()) fail("commit of a file that is not open", 0);
    if (failed()) {
        discard();
        return false;
    }
    bool ok = flushBuffer();
    if (ok) {
        struct stat existing;
        if (::stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            ::fchmod(fd_, existing.st_mode & 0777);
        }
        if (::fsync(fd_) != 0) ok = fail("cannot flush to disk", errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && ok) ok = fail("cannot close", errno);
    if (ok && ::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        ok = fail("cannot rename " + tempPath_ + " into place", errno);
    }
    if (!ok) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        buffer_ = {};
        return false;
    }
    tempPath_.clear();
    buffer_ = {};
    // Make the rename itself durable; a failure here no longer loses data.
    const int dir = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    buffer_ = {};
    used_ = 0;
}
