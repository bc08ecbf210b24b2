#include "data/io/safe_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/io/byte_order.h"
#include "data/io/file_ops.h"
#include "data/io/lum_path.h"
#include "data/io/os_path.h"
#include "data/io/output_target.h"
#include "data/io/temporary_file_ticket.h"
#include "frame/iptr.h"
#include "host_api/inax_progress.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// A name no other writer of this process or another one picks: the process
// id and a counter, short enough for any folder whose target name fits.
LumWString temporaryName() {
    static std::atomic<unsigned> counter{0};
    const std::string name = ".cloudops-" + std::to_string(static_cast<long>(::getpid())) + "-" +
                             std::to_string(counter.fetch_add(1)) + ".tmp";
    return LumWString(name.c_str());
}

// Writes all of `size` bytes, retrying short writes and interruptions;
// false with errno set when the system refuses.
bool writeAll(int descriptor, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A refusal of the target ("is a folder") as the reason of a failure, in
// the form the system gives its own ("Is a folder").
std::string refusalReason(const std::string& refusal) {
    std::string reason = refusal;
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    return reason;
}

// Whether the user asked the running command to stop (the host's progress
// service); never without one.
bool userCancelled() {
    SPtr<INaxProgress> progress;
    return progress && progress->isCancelled();
}

// A file to hold the output for a stream until it is complete: unnamed once
// made (removed at once), in the module's temporary folder, else in the
// system's. -1 (errno set) when neither can be made.
int openSpool() {
    const LumWString folder = tempDirectory();
    if (!folder.isEmpty()) {
        const LumWString path = folder.pathAppended(temporaryName());
        // Listed for the moment it has a name.
        TemporaryFileTicket listed;
        listed.list(path);
        const int descriptor = openPath(path, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (descriptor != -1) {
            removeFile(path);
            return descriptor;
        }
    }
    std::FILE* file = std::tmpfile();
    if (!file) return -1;
    const int descriptor = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return descriptor;
}

}  // namespace

SafeOutputFile::~SafeOutputFile() {
    discard();
}

bool SafeOutputFile::open(const LumWString& target) {
    discard();
    failed_ = false;
    finished_ = false;
    reason_.clear();
    position_ = 0;
    used_ = 0;
    target_ = LumWString::normalizedPathCopy(target);
    if (target_.isEmpty() || target_.pathFileName(true).isEmpty()) return fail();
    std::string osTarget;
    OutputTarget where;
    int error = 0;
    if (!pathToOs(target_, &osTarget)) return fail();
    if (!findOutputTarget(osTarget, where, error)) return fail(error);
    if (where.kind == OutputKind::Refused) return fail(refusalReason(where.refusal));
    if (where.kind == OutputKind::Stream) {
        // The bytes wait in a spool, where fields can still be filled in,
        // and go to the stream (which a FIFO's reader opens meanwhile) once
        // complete.
        if (!stream_.openForWriting(osTarget, userCancelled)) return fail(stream_.reason());
        descriptor_ = openSpool();
        if (descriptor_ == -1) return fail(errno);
        buffer_.resize(kBufferSize);
        return true;
    }
    // A link's file is replaced, beside itself; the link stays.
    LumWString replaced;
    if (!pathFromOs(where.path.c_str(), &replaced)) return fail();
    struct stat existing;
    const bool exists = statPath(replaced, &existing) == 0;
    // Only a plain file the user may write is replaced.
    if (exists && !S_ISREG(existing.st_mode)) return fail(refusalReason("is no regular file"));
    if (exists && ::access(where.path.c_str(), W_OK) != 0) return fail(errno);
    replaced_ = replaced;
    temporary_ = replaced.pathDirectory().pathAppended(temporaryName());
    // Listed before it exists: at no moment is the file there unlisted.
    listed_.list(temporary_);
    descriptor_ = openPath(temporary_, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (descriptor_ == -1) {
        const int openError = errno;
        temporary_.clear();
        listed_.release();
        return fail(openError);
    }
    if (exists) ::fchmod(descriptor_, existing.st_mode & 07777);
    buffer_.resize(kBufferSize);
    return true;
}

bool SafeOutputFile::fail(const std::string& reason) {
    // The first failure's reason: what follows is its consequence.
    if (!failed_) reason_ = reason;
    failed_ = true;
    discard();
    return false;
}

bool SafeOutputFile::fail(int error) {
    return fail(error != 0 ? std::string(std::strerror(error)) : std::string());
}

bool SafeOutputFile::writeBuffer() {
    if (used_ == 0) return true;
    if (!writeAll(descriptor_, buffer_.data(), used_)) return fail(errno);
    position_ += static_cast<int64_t>(used_);
    used_ = 0;
    return true;
}

bool SafeOutputFile::write(const void* data, std::size_t size) {
    if (!isOpen() || failed_) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (used_ + size > kBufferSize) {
        if (!writeBuffer()) return false;
        if (size >= kBufferSize) {
            if (!writeAll(descriptor_, bytes, size)) return fail(errno);
            position_ += static_cast<int64_t>(size);
            return true;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes, size);
    used_ += size;
    return true;
}

bool SafeOutputFile::writeU16LE(uint16_t value) {
    unsigned char bytes[2];
    byte_order::storeLE16(bytes, value);
    return write(bytes, sizeof bytes);
}

bool SafeOutputFile::writeI32LE(int32_t value) {
    unsigned char bytes[4];
    byte_order::storeLE32(bytes, static_cast<uint32_t>(value));
    return write(bytes, sizeof bytes);
}

bool SafeOutputFile::writeFloatsLE(const float* values, int count) {
    unsigned char bytes[4 * 16];
    for (int done = 0; done < count;) {
        const int n = count - done < 16 ? count - done : 16;
        for (int k = 0; k < n; ++k) {
            uint32_t bits;
            std::memcpy(&bits, &values[done + k], sizeof bits);
            byte_order::storeLE32(bytes + 4 * k, bits);
        }
        if (!write(bytes, 4 * static_cast<std::size_t>(n))) return false;
        done += n;
    }
    return true;
}

bool SafeOutputFile::writeDoublesLE(const double* values, int count) {
    for (int k = 0; k < count; ++k) {
        uint64_t bits;
        std::memcpy(&bits, &values[k], sizeof bits);
        unsigned char bytes[8];
        byte_order::storeLE64(bytes, bits);
        if (!write(bytes, sizeof bytes)) return false;
    }
    return true;
}

bool SafeOutputFile::flush() {
    if (!isOpen() || failed_) return false;
    return writeBuffer();
}

int64_t SafeOutputFile::tell() const {
    if (!isOpen() || failed_) return -1;
    return position_ + static_cast<int64_t>(used_);
}

bool SafeOutputFile::seek(int64_t position) {
    if (!flush()) return false;
    if (position < 0) return fail(EINVAL);
    if (::lseek(descriptor_, static_cast<off_t>(position), SEEK_SET) < 0) return fail(errno);
    position_ = position;
    return true;
}

bool SafeOutputFile::finish() {
    if (finished_) return true;
    if (!flush()) return false;
    if (!stream_.isOpen()) {
        if (::fsync(descriptor_) != 0) return fail(errno);
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0) return fail(errno);
    }
    finished_ = true;
    return true;
}

bool SafeOutputFile::commit() {
    if (!finish()) return false;
    finished_ = false;
    if (stream_.isOpen()) {
        // The spool's bytes, from the start, into the stream.
        if (::lseek(descriptor_, 0, SEEK_SET) != 0) return fail(errno);
        for (;;) {
            const ssize_t got = ::read(descriptor_, buffer_.data(), buffer_.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return fail(errno);
            if (got == 0) break;
            if (!stream_.write(buffer_.data(), static_cast<std::size_t>(got)))
                return fail(stream_.reason());
        }
        ::close(descriptor_);
        descriptor_ = -1;
        return stream_.close() || fail(stream_.reason());
    }
    if (temporary_.isEmpty()) return fail();
    if (renamePath(temporary_, replaced_) != 0) return fail(errno);
    temporary_.clear();
    listed_.release();
    return true;
}

void SafeOutputFile::discard() {
    finished_ = false;
    if (descriptor_ != -1) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    stream_.close();
    if (!temporary_.isEmpty()) {
        removeFile(temporary_);
        temporary_.clear();
    }
    listed_.release();
    used_ = 0;
}
