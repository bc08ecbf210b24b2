#pragma once
// SafeOutputFile: a file that appears complete or not at all. The bytes go
// to a new temporary file in the target's folder (created exclusively, so
// nothing else is ever overwritten by it); every write, flush, seek and the
// close are checked, and only when all of them succeeded does `commit`
// rename the temporary file over the target. On any failure the temporary
// file is removed and an existing target stays exactly as it was; the
// destructor discards a file that was not committed.
//
// Positions can be read and revisited (`tell`, `seek`), so that a writer may
// reserve a field and fill it in once its value is known; they are those of
// the temporary file, which is what the target becomes.
//
// Paths are in the module's form and reach the system through
// data/io/os_path.h. The file takes the permissions of an existing target,
// else those of a new file under the process umask.
//
// Only a regular file is replaced (data/io/output_target.h): a symbolic
// link is written through (the file at the end of its chain is replaced,
// the link stays); a FIFO or a character device is written into as it
// stands, at the commit, from a spool file that is removed as it is made
// (a FIFO waits for its reader at the open; the wait stops when the host's
// progress service says the user cancelled); a folder, a block device or a
// socket is refused by open, before anything is made.
//
// The temporary file (and a stream's spool while it has a name) is on the
// host's list of temporary files ("ITemporaryFiles") from before it is
// created until after it is renamed or removed, so that a host that ends
// the process at a signal removes it first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/io/stream_file.h"
#include "data/io/temporary_file_ticket.h"
#include "frame/lum_wstring.h"

class SafeOutputFile {
public:
    SafeOutputFile() = default;
    ~SafeOutputFile();  // discards an uncommitted file
    SafeOutputFile(const SafeOutputFile&) = delete;
    SafeOutputFile& operator=(const SafeOutputFile&) = delete;

    // Creates the temporary file beside `target` (the file its links reach).
    // False when the folder is missing or cannot be written, the path has no
    // system form, or the target exists but is a plain file the user may not
    // write or nothing a file can be written into.
    bool open(const LumWString& target);
    // Appends bytes (buffered). After any failure every later operation does
    // nothing and answers false.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Little-endian values.
    bool writeU16LE(uint16_t value);
    bool writeI32LE(int32_t value);
    bool writeFloatsLE(const float* values, int count);
    bool writeDoublesLE(const double* values, int count);
    // Writes the buffered bytes to the file.
    bool flush();
    // The position of the next byte written, counted from the start; -1
    // after a failure.
    int64_t tell() const;
    // Moves to a position already written (or the end); the buffered bytes
    // are written first.
    bool seek(int64_t position);
    // Flushes, syncs and closes the temporary file: the bytes are complete
    // and nothing more can be written, and no descriptor stays open for a
    // file that waits for its commit; what is left for `commit` is the
    // rename. A stream's spool stays open until then. False (nothing left
    // behind) on any failure; true again when already finished.
    bool finish();
    // Finishes the file unless that was done and renames it over the
    // target. False (nothing left behind, target untouched) on any failure.
    // A stream gets the bytes now; a failure may leave it with part of them.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    // Open for writing: not finished, committed, discarded or failed.
    bool isOpen() const { return descriptor_ != -1 && !finished_; }
    bool failed() const { return failed_; }
    // Why the file failed, as the system says it (the failing call's
    // strerror: "Not a directory", "No space left on device"; a stream's
    // "cannot open: ..."; a refused target's "Is a folder"); empty while
    // nothing failed, and for a path that has no system form.
    const std::string& reason() const { return reason_; }
    const LumWString& target() const { return target_; }

private:
    // Fails with `reason`, the system's `error` (errno) put in words; no
    // reason for 0. Every failure answers false.
    bool fail(const std::string& reason = std::string());
    bool fail(int error);
    bool writeBuffer();

    LumWString target_;
    LumWString replaced_;  // the file renamed over: target_ with its links followed
    LumWString temporary_;
    TemporaryFileTicket listed_;  // temporary_ on the host's list
    StreamFile stream_;           // a FIFO's or device's, fed from the spool at descriptor_
    int descriptor_ = -1;
    bool failed_ = false;
    std::string reason_;                 // of the first failure
    bool finished_ = false;              // complete; only the commit is left
    int64_t position_ = 0;               // of the first buffered byte
    std::vector<unsigned char> buffer_;  // kBufferSize bytes once open
    std::size_t used_ = 0;               // of them holding output
};
