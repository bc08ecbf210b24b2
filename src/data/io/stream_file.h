#pragma once
// One end of a FIFO or a character device (a named pipe, /dev/null, a
// terminal): the files that are streams, read or written in order once and
// never sought. Every wait they impose (for a reader or a writer to come to
// a FIFO, for a slow reader to take the bytes, for bytes to arrive) asks a
// cancel check about ten times a second, so a user's Ctrl+C stops it
// instead of hanging in the system call.
//
// A reader that goes away makes the write fail ("Broken pipe"); it never
// ends the process. Paths are the system's (UTF-8, "/").

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class StreamFile {
public:
    using CancelCheck = std::function<bool()>;

    StreamFile() = default;
    ~StreamFile() { close(); }
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    // Whether the path (its links followed) names a FIFO or a character
    // device.
    static bool isStream(const std::string& path);

    // Opens for writing; a FIFO waits for its reader. False with reason()
    // when it cannot be opened, is no FIFO or character device (nothing is
    // made or truncated), or the check cancelled the wait.
    bool openForWriting(const std::string& path, CancelCheck cancelled);
    // Opens for reading; the wait for a FIFO's writer happens in readAll.
    bool openForReading(const std::string& path, CancelCheck cancelled);

    // Writes all the bytes, waiting while the reader is slow.
    bool write(const void* data, std::size_t size);
    // Appends everything up to the stream's end to `bytes`.
    bool readAll(std::vector<unsigned char>& bytes);

    // Closes (a FIFO's reader then sees its end). False when already failed.
    bool close();

    bool isOpen() const { return descriptor_ >= 0; }
    // The bytes written since the open.
    std::uint64_t written() const { return written_; }
    // Whether the cancel check stopped a wait (reason() "interrupted").
    bool cancelled() const { return cancelled_; }
    // What failed: "interrupted", or "<what>: <system reason>".
    const std::string& reason() const { return reason_; }

private:
    bool open(const std::string& path, bool writing, CancelCheck cancelled);
    bool fail(const std::string& what, int error);
    // Waits until the descriptor is ready for `events` or the check cancels.
    bool wait(short events);

    int descriptor_ = -1;
    std::uint64_t written_ = 0;
    CancelCheck cancel_;
    bool cancelled_ = false;
    std::string reason_;
};
