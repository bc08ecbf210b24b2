#include "host/io/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

void SourceFile::set(const std::string& path) {
    path_ = path;
    noted_ = false;
    refusal_.clear();
    struct stat status {};
    if (path_.empty() || ::stat(path_.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    size_ = static_cast<std::int64_t>(status.st_size);
    modifiedSeconds_ = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    modifiedNanoseconds_ = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    device_ = static_cast<std::uint64_t>(status.st_dev);
    inode_ = static_cast<std::uint64_t>(status.st_ino);
    noted_ = true;
}

std::string SourceFile::problem() const {
    if (path_.empty()) return "";
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) {
        const int failed = errno;
        if (failed == ENOENT || failed == ENOTDIR) return "is gone";
        return std::string("cannot be read: ") + std::strerror(failed);
    }
    if (!S_ISREG(status.st_mode)) return "is no longer a regular file";
    if (!noted_) return "was no regular file when it was opened";
    const auto size = static_cast<std::int64_t>(status.st_size);
    if (size != size_)
        return "has changed since it was opened (" + std::to_string(size) + " bytes, " +
               std::to_string(size_) + " then)";
    if (static_cast<std::int64_t>(status.st_mtim.tv_sec) != modifiedSeconds_ ||
        static_cast<std::int64_t>(status.st_mtim.tv_nsec) != modifiedNanoseconds_ ||
        static_cast<std::uint64_t>(status.st_dev) != device_ ||
        static_cast<std::uint64_t>(status.st_ino) != inode_)
        return "was modified or replaced since it was opened";
    const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::string("cannot be read: ") + std::strerror(errno);
    ::close(descriptor);
    return "";
}

std::string SourceFile::pathToRead() const {
    if (std::string found = problem(); !found.empty()) {
        refusal_ = std::move(found);
        return "";
    }
    return path_;
}

std::string SourceFile::takeRefusal() {
    return std::exchange(refusal_, std::string());
}
