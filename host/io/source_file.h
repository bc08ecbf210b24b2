#pragma once
// SourceFile: the file an object was opened from, and what identifies it,
// noted when the object took it (its size, its modification time and the
// file system's number for it), so that a reload reads that file or
// nothing: a file gone, unreadable, cut short, rewritten or replaced by
// another since is told apart from it before any byte of it is taken for
// the object's data. The path is handed out for reading only while the file
// is the one noted; a refusal is kept until taken, so that whoever ran the
// reload learns why nothing was read.
//
// A file changed in place with its size and modification time put back is
// not told apart: its reader's own checks are all that guard it then, and
// the reader's failure is the source's refusal. Handing out the path starts
// a read of the source; the host's readers of module streams (a scan's
// `IScan::read`, a point object's `INaxPoints::readFrom`) end the reads of
// the file they read (readEnded), and one that failed keeps the reader's
// reason ("cannot be read: " and the reason). A read the path was handed
// out for that no reader ended (the file could not be opened) is refused
// when the refusal is taken. The module reading the file knows nothing of
// this: it answers as it would for any failed read, and the host tells why.

#include <cstdint>
#include <string>

class BinInput;

class SourceFile {
public:
    SourceFile() = default;
    // The file at `path`, noted as it is now.
    explicit SourceFile(const std::string& path) { set(path); }
    // A copy notes the same file (and keeps its refusal) but has handed out
    // no path: a read in progress stays with the source that started it.
    SourceFile(const SourceFile& other);
    SourceFile& operator=(const SourceFile& other);
    ~SourceFile();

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
    // problem() finds one, which is then kept for takeRefusal. A path
    // handed out starts a read of the file, which its reader ends.
    std::string pathToRead() const;
    // The problem of the last refusal of pathToRead or of the last failed
    // read of the path it handed out, taken ("" when none since the last
    // take). A read started and not ended is refused here: the file's
    // problem now, else "could not be read".
    std::string takeRefusal();

    // A host reader has read `in` to its end: `failure` is "" when it took
    // the data, else the reader's reason (its position first, without a
    // file name). When `in` is a file whose read a source started (the file
    // that source noted), the read ends, and a failure is that source's
    // refusal. Other streams are no source's read.
    static void readEnded(BinInput& in, const std::string& failure);

private:
    // Ends this source's read in progress, if any (under the lock of the
    // reads in progress).
    void endRead() const;

    std::string path_;
    bool noted_ = false;
    std::int64_t size_ = 0;
    std::int64_t modifiedSeconds_ = 0;
    std::int64_t modifiedNanoseconds_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    // Guarded by the lock of the reads in progress: a reader may end the
    // read on the thread the command runs on.
    mutable std::string refusal_;
    mutable bool reading_ = false;
};
