#pragma once
// Writing a file all at once or not at all: the bytes go to a new temporary
// file in the target's directory (created exclusively), which is flushed to
// disk, closed and then renamed over the target. Until `commit` succeeds the
// target is untouched: a failed or cancelled write leaves neither a partial
// file nor a changed one, and the temporary file is removed.
//
// A target that is a symbolic link is written through: the file the chain of
// links ends at is replaced (the temporary file lies beside it), and the link
// stays. An existing file the user may not write (no write permission for
// the user, or none for anyone) is refused, not replaced.
//
// Only regular files are replaced (data/io/output_target.h). A FIFO or a
// character device, named directly or through links, is written into as
// it stands, with no temporary file (a FIFO first waits for its reader,
// asking the cancel check); a cancelled or failed write then ends the
// stream where it stopped. A folder, a block device or a socket is refused
// by open, before anything is written.
//
// Every temporary file is on the process's list of temporary files
// (temporary_file_list.h) from before it is created until after it is
// renamed or removed, so that a signal handler that ends the process can
// remove them (TemporaryFileList::removeAll).
//
// Several files that appear together or not at all: each given the same
// AtomicFileGroup does all of its commit but the rename, which waits in the
// group until the group's commit. An existing target's cached pages are
// given back when its temporary file is opened (its contents stay), so that
// the files waiting keep no pages of the files they will replace.
//
// Errors read "<path>: <what failed>: <system reason>".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/io/stream_file.h"

class AtomicFileGroup;

class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // discards an uncommitted file
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Asked before each block is written and before the rename: when it
    // answers true the write stops, the temporary file is removed and
    // commit fails ("<path>: interrupted; not written").
    void setCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
    // With a group (not owned; it outlives this file's commit), commit
    // leaves the renamed temporary file to the group.
    void setGroup(AtomicFileGroup* group) { group_ = group; }

    // Creates the temporary file (opens the stream). False (with error())
    // when it cannot or the target may not be replaced.
    bool open();
    // Appends bytes (buffered). After a failure further writes do nothing and
    // commit fails with the first error.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Flushes, syncs and closes the temporary file and renames it over the
    // target, or hands it to its group to rename (flushes and closes a
    // stream). The new file gets the target's permission bits when it
    // exists already, otherwise those of a new file under the process umask.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

    // How the message of a write into a stream interrupted after some of
    // its bytes went out ends ("<path>: interrupted; " and this).
    static constexpr char kPartlyStreamed[] = "the reader got part of the file";

private:
    bool fail(const std::string& what, int err);
    bool failInterrupted();
    bool flushBuffer();
    bool checkCancel();
    void removeTemporary();

    std::string path_;    // as given, for messages
    std::string target_;  // the file replaced: path_ with its links followed; a stream: path_
    std::string tempPath_;
    std::string error_;
    std::function<bool()> cancelled_;
    AtomicFileGroup* group_ = nullptr;
    int fd_ = -1;
    StreamFile stream_;         // open instead of fd_ for a FIFO or a character device
    std::int64_t ticket_ = -1;  // of tempPath_ on the list of temporary files
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// The files of one step, renamed into place together: until commit every
// target is as it was. Files not renamed (a group dropped before its
// commit, or the files after one whose rename failed) are removed with the
// group.
class AtomicFileGroup {
public:
    AtomicFileGroup() = default;
    ~AtomicFileGroup();
    AtomicFileGroup(const AtomicFileGroup&) = delete;
    AtomicFileGroup& operator=(const AtomicFileGroup&) = delete;

    // The files waiting for their rename.
    std::size_t size() const { return held_.size(); }
    // Renames every file waiting, in the order their commits came. False
    // (with error()) at the first that cannot be renamed; committed() says
    // how many were.
    bool commit();
    std::size_t committed() const { return committed_; }
    const std::string& error() const { return error_; }

private:
    friend class AtomicFile;
    struct Held {
        std::string path;  // as given, for messages
        std::string target;
        std::string temporary;
        std::int64_t ticket;
    };
    std::vector<Held> held_;
    std::size_t committed_ = 0;
    std::string error_;
};
