#include "host/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "data/io/output_target.h"
#include "host/io/temporary_file_list.h"

namespace {

// The buffer starts small (most files are) and grows to this.
constexpr std::size_t kFirstBufferSize = 64 * 1024;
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

// "dir/" of "dir/name", "" of "name".
std::string directoryPrefixOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Makes a rename in the target's folder durable; a failure here no longer
// loses data.
void syncDirectoryOf(const std::string& target) {
    const int dir = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Gives back the pages of a file about to be replaced that the system keeps
// cached (clean ones; its contents stay as they are), so that the new
// file's pages reuse them. A group keeps every replaced file until all its
// files are written; without this their pages would stay until then and
// the new files would take theirs from memory not used lately, which on a
// virtual machine can cost more to write into. A file saved alone, renamed
// at once, gave its pages back as before.
void dropCachedPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A name beside the target that no other writer is likely to pick; O_EXCL
// settles the rest.
std::string temporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%08x-%u", static_cast<long>(::getpid()), salt,
                  counter.fetch_add(1));
    return directoryPrefixOf(path) + "." + baseNameOf(path) + suffix;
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

bool AtomicFile::failInterrupted() {
    // What went into a stream cannot be taken back.
    return fail(stream_.written() > 0 ? std::string("interrupted; ") + kPartlyStreamed
                                      : std::string("interrupted; not written"),
                0);
}

bool AtomicFile::checkCancel() {
    return !(cancelled_ && cancelled_()) || failInterrupted();
}

bool AtomicFile::open() {
    if (fd_ >= 0 || stream_.isOpen()) return true;
    if (path_.empty()) return fail("no file name", 0);
    if (path_.back() == '/') return fail("is a directory name", 0);
    int err = 0;
    OutputTarget target;
    if (!findOutputTarget(path_, target, err)) return fail("cannot follow the symbolic link", err);
    if (target.kind == OutputKind::Refused)
        return fail(target.refusal + "; nothing was written", 0);
    target_ = target.path;
    if (target.kind == OutputKind::Stream) {
        // Written into as it stands; a FIFO first waits for its reader.
        if (!stream_.openForWriting(target_, [this] { return cancelled_ && cancelled_(); })) {
            return stream_.cancelled() ? failInterrupted() : fail(stream_.reason(), 0);
        }
        buffer_.resize(kFirstBufferSize);
        used_ = 0;
        return true;
    }
    struct stat existing;
    if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Replacing needs only the directory's permission; the file's own
        // says whether the user means it to change. Marked read-only for
        // everyone binds even a user whom permissions do not bind.
        if (::access(target_.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0)
            return fail("the file is read-only; it was not replaced", 0);
        dropCachedPages(target_);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryName(target_);
        // Listed before it exists: at no moment is the file there unlisted.
        const std::int64_t ticket = TemporaryFileList::add(candidate.c_str());
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            tempPath_ = std::move(candidate);
            ticket_ = ticket;
            buffer_.resize(kFirstBufferSize);
            used_ = 0;
            return true;
        }
        const int openError = errno;
        TemporaryFileList::remove(ticket);
        if (openError != EEXIST) {
            return fail("cannot create a temporary file in " + directoryOf(target_), openError);
        }
    }
    return fail("cannot create a temporary file in " + directoryOf(target_), EEXIST);
}

bool AtomicFile::flushBuffer() {
    if (used_ > 0 && !checkCancel()) {
        used_ = 0;
        return false;
    }
    if (stream_.isOpen()) {
        const bool written = used_ == 0 || stream_.write(buffer_.data(), used_);
        used_ = 0;
        if (written) return true;
        return stream_.cancelled() ? failInterrupted() : fail(stream_.reason(), 0);
    }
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
    if (fd_ < 0 && !stream_.isOpen()) return fail("write to a file that is not open", 0);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (used_ == buffer_.size()) {
            if (buffer_.size() < kBufferSize) {
                buffer_.resize(2 * buffer_.size());
            } else if (!flushBuffer()) {
                return false;
            }
        }
        const std::size_t n = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0 && !stream_.isOpen() && !failed()) fail("commit of a file that is not open", 0);
    if (failed()) {
        discard();
        return false;
    }
    if (stream_.isOpen()) {
        const bool flushed = flushBuffer();
        if (!stream_.close() && flushed) fail(stream_.reason(), 0);
        buffer_ = {};
        return !failed();
    }
    bool ok = flushBuffer();
    if (ok) {
        struct stat existing;
        if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            ::fchmod(fd_, existing.st_mode & 0777);
        }
        if (::fsync(fd_) != 0) ok = fail("cannot flush to disk", errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && ok) ok = fail("cannot close", errno);
    // The last moment to stop: after the rename the new file stands. A
    // group's file waits for the group's commit, renamed with the others.
    if (ok) ok = checkCancel();
    if (ok && !group_ && ::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        ok = fail("cannot rename " + tempPath_ + " into place", errno);
    }
    if (!ok) {
        removeTemporary();
        buffer_ = {};
        return false;
    }
    if (group_) {
        group_->held_.push_back({path_, target_, tempPath_, ticket_});
    } else {
        TemporaryFileList::remove(ticket_);
        syncDirectoryOf(target_);
    }
    ticket_ = -1;
    tempPath_.clear();
    buffer_ = {};
    return true;
}

AtomicFileGroup::~AtomicFileGroup() {
    for (std::size_t i = committed_; i < held_.size(); ++i) {
        ::unlink(held_[i].temporary.c_str());
        TemporaryFileList::remove(held_[i].ticket);
    }
}

bool AtomicFileGroup::commit() {
    for (; committed_ < held_.size(); ++committed_) {
        const Held& file = held_[committed_];
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
            error_ = file.path + ": cannot rename " + file.temporary +
                     " into place: " + std::strerror(errno);
            return false;
        }
        TemporaryFileList::remove(file.ticket);
        syncDirectoryOf(file.target);
    }
    return true;
}

void AtomicFile::removeTemporary() {
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    TemporaryFileList::remove(ticket_);
    ticket_ = -1;
}

void AtomicFile::discard() {
    stream_.close();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    removeTemporary();
    buffer_ = {};
    used_ = 0;
}
