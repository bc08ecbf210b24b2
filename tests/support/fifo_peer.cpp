/*
 * Plays the far end of a FIFO on a thread of its own, so that a test can work the near end without
 * blocking on itself. The thread leaves its results in the peer and sets finished_ last; stop
 * waits for that, raises the flag given to the open, joins, and hands the results over.
 */
#include "support/fifo_peer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "data/io/stream_file.h"

std::unique_ptr<FifoPeer> FifoPeer::reader(const std::string& path) {
    std::unique_ptr<FifoPeer> owned(new FifoPeer);
    // The thread keeps the heap address, which stays the same when the unique_ptr moves to the
    // caller.
    FifoPeer* peer = owned.get();
    peer->thread_ = std::thread([peer, path] {
        StreamFile stream;
        std::vector<unsigned char> bytes;
        const auto stopping = [peer] { return peer->stopping_.load(); };
        peer->complete_ = stream.openForReading(path, stopping) && stream.readAll(bytes);
        peer->bytes_.assign(bytes.begin(), bytes.end());
        peer->finished_ = true;
    });
    return owned;
}

std::unique_ptr<FifoPeer> FifoPeer::writer(const std::string& path, std::string bytes,
                                           std::function<void()> opened) {
    std::unique_ptr<FifoPeer> owned(new FifoPeer);
    FifoPeer* peer = owned.get();
    peer->thread_ = std::thread([peer, path, bytes = std::move(bytes), opened = std::move(opened)] {
        StreamFile stream;
        const auto stopping = [peer] { return peer->stopping_.load(); };
        const bool open = stream.openForWriting(path, stopping);
        if (open && opened) opened();
        peer->complete_ = open && stream.write(bytes.data(), bytes.size()) && stream.close();
        peer->finished_ = true;
    });
    return owned;
}

std::string FifoPeer::stop(bool* complete) {
    // Allows up to 500 x 10 ms, 5 s, to finish unaided; complete_ and bytes_ are read only after
    // the join.
    for (int waited = 0; waited < 500 && !finished_; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (complete) *complete = complete_;
    return bytes_;
}

bool makeNullDevice(const std::string& path) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return false;
    // A file system mounted nodev lets the node be made but not opened; this trial open finds that
    // out, and the node is removed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(path.c_str());
        return false;
    }
    ::close(fd);
    return true;
}
