#pragma once
// Writing a file all at once or not at all: the bytes go to a new temporary
// file in the target's directory (created exclusively), which is flushed to
// disk, closed and then renamed over the target. Until `commit` succeeds the
// target is untouched: a failed write leaves neither a partial file nor a
// changed one, and the temporary file is removed.
//
// Errors read "<path>: <what failed>: <system reason>".

#include <cstddef>
#include <string>
#include <vector>

class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // discards an uncommitted file
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False (with error()) when it cannot.
    bool open();
    // Appends bytes (buffered). After a failure further writes do nothing and
    // commit fails with the first error.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Flushes, syncs and closes the temporary file and renames it over the
    // target. The new file gets the target's permission bits when it exists
    // already, otherwise those of a new file under the process umask.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

private:
    bool fail(const std::string& what, int err);
    bool flushBuffer();

    std::string path_;
    std::string tempPath_;
    std::string error_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};
