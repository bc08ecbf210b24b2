/*
 * Records a file's size, modification time, device and inode, and compares them with a fresh stat
 * before the path is given out for a reload. A source whose path was given out sits in a
 * process-wide list until readEnded finds it by the device and inode of the stream that was read.
 * takeRefusal comes last and yields the stored reason, or works one out when no end was reported.
 * One lock guards the list and the refusals.
 */
#include "host/io/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "data/io/bin_input_file.h"

namespace {

// The sources whose path was handed out for a read no reader has ended
// yet, and the lock that guards them and every source's refusal.
std::mutex& readsLock() {
    static std::mutex lock;
    return lock;
}

// The pointers are not owned: a source leaves the list before it is destroyed or takes another
// file.
std::vector<const SourceFile*>& readsInProgress() {
    static std::vector<const SourceFile*> reads;
    return reads;
}

}  // namespace

SourceFile::SourceFile(const SourceFile& other) {
    *this = other;
}

SourceFile& SourceFile::operator=(const SourceFile& other) {
    if (this == &other) return *this;
    std::lock_guard<std::mutex> hold(readsLock());
    // Must come before the fields change, since readEnded matches listed sources by them.
    endRead();
    path_ = other.path_;
    noted_ = other.noted_;
    size_ = other.size_;
    modifiedSeconds_ = other.modifiedSeconds_;
    modifiedNanoseconds_ = other.modifiedNanoseconds_;
    device_ = other.device_;
    inode_ = other.inode_;
    refusal_ = other.refusal_;
    return *this;
}

SourceFile::~SourceFile() {
    std::lock_guard<std::mutex> hold(readsLock());
    endRead();
}

// The caller already holds the lock, and a std::mutex must not be locked again by the same thread.
void SourceFile::endRead() const {
    if (!reading_) return;
    std::vector<const SourceFile*>& reads = readsInProgress();
    reads.erase(std::remove(reads.begin(), reads.end(), this), reads.end());
    reading_ = false;
}

void SourceFile::set(const std::string& path) {
    {
        std::lock_guard<std::mutex> hold(readsLock());
        endRead();
        refusal_.clear();
    }
    path_ = path;
    // Stays false when stat fails or finds no regular file; the path is kept, so problem() can
    // still report on it.
    noted_ = false;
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
    // The time catches a rewrite of equal length, the inode a different file renamed onto the
    // path.
    if (static_cast<std::int64_t>(status.st_mtim.tv_sec) != modifiedSeconds_ ||
        static_cast<std::int64_t>(status.st_mtim.tv_nsec) != modifiedNanoseconds_ ||
        static_cast<std::uint64_t>(status.st_dev) != device_ ||
        static_cast<std::uint64_t>(status.st_ino) != inode_)
        return "was modified or replaced since it was opened";
    // stat succeeds without read permission on the file itself, so an actual open is tried.
    const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::string("cannot be read: ") + std::strerror(errno);
    ::close(descriptor);
    return "";
}

std::string SourceFile::pathToRead() const {
    // Runs before the lock is taken, so slow file system calls do not hold up other sources.
    std::string found = problem();
    std::lock_guard<std::mutex> hold(readsLock());
    if (!found.empty()) {
        endRead();
        refusal_ = std::move(found);
        return "";
    }
    // A path given out again before its read ended keeps its single list entry.
    if (!path_.empty() && !reading_) {
        readsInProgress().push_back(this);
        reading_ = true;
    }
    return path_;
}

std::string SourceFile::takeRefusal() {
    bool unended = false;
    {
        std::lock_guard<std::mutex> hold(readsLock());
        unended = reading_;
        endRead();
        // A stored reason takes precedence; a read that ended without one gives an empty string.
        if (!unended || !refusal_.empty()) return std::exchange(refusal_, std::string());
    }
    // The path was handed out and no reader read the file to its end.
    const std::string found = problem();
    return found.empty() ? "could not be read" : found;
}

void SourceFile::readEnded(BinInput& in, const std::string& failure) {
    auto* file = dynamic_cast<BinInputFile*>(&in);
    struct stat status {};
    // fstat on the open descriptor identifies the file actually read, even if the path names
    // another by now.
    if (!file || !file->file() || ::fstat(::fileno(file->file()), &status) != 0) return;
    const auto device = static_cast<std::uint64_t>(status.st_dev);
    const auto inode = static_cast<std::uint64_t>(status.st_ino);
    std::lock_guard<std::mutex> hold(readsLock());
    std::vector<const SourceFile*>& reads = readsInProgress();
    // Several sources may have noted the same file; one report ends the reads of them all.
    for (auto it = reads.begin(); it != reads.end();) {
        const SourceFile* source = *it;
        if (!source->noted_ || source->device_ != device || source->inode_ != inode) {
            ++it;
            continue;
        }
        if (!failure.empty()) source->refusal_ = "cannot be read: " + failure;
        // Reset directly rather than through endRead, whose erase would invalidate the iterator.
        source->reading_ = false;
        it = reads.erase(it);
    }
}
