#pragma once
// SourceFile: the file an object was opened from, and what identifies it,
// noted when the object took it (its size, its modification time and the
// file system's number for it), so that a reload reads that file or
// nothing: a file gone, unreadable, cut short, rewritten or replaced by
// another since is told apart from it before any byte of it is taken for
// the object's data. The path is handed out for reading only while the file
// is the one noted; a refusal is kept until taken, so that whoever ran the
// reload learns why nothing was read. A file changed in place with its size
// and modification time put back is not told apart: its reader's own checks
// are all that guard it then.

#include <cstdint>
#include <string>

class SourceFile {
public:
    SourceFile() = default;
    // The file at `path`, noted as it is now.
    explicit SourceFile(const std::string& path) { set(path); }

    // The file at `path` becomes the source, noted as it is now ("" for
    // none).
    void set(const std::string& path);
    bool isSet() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // What is wrong with the file for a reload of what was noted, in words
    // that follow its path: "" when it is still that file and can be read
    // (and without a source), else "is gone", "cannot be read: Permission
    // denied", "has changed since it was opened (745 bytes, 12345 then)",
    // "was modified or replaced since it was opened".
    std::string problem() const;
    // The path to read the file from: "" without a source, and "" when
    // problem() finds one, which is then kept for takeRefusal.
    std::string pathToRead() const;
    // The problem of the last refusal of pathToRead, taken ("" when none
    // since the last take).
    std::string takeRefusal();

private:
    std::string path_;
    bool noted_ = false;
    std::int64_t size_ = 0;
    std::int64_t modifiedSeconds_ = 0;
    std::int64_t modifiedNanoseconds_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    mutable std::string refusal_;
};
