#pragma once
// The other end of a FIFO for the tests of writers and readers that take
// one: a thread that reads everything written into the FIFO, or writes
// given bytes into it. It never hangs a test: stop() gives it a few seconds
// to finish, then ends its wait for the other side, however far it got.
//
// And a character device to write into that cannot harm the machine: a
// node of /dev/null's numbers made inside the test's own folder.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class FifoPeer {
public:
    // A thread that takes everything written into the FIFO at `path`.
    static std::unique_ptr<FifoPeer> reader(const std::string& path);
    // A thread that writes `bytes` into the FIFO at `path`, then closes it;
    // `opened`, when given, runs once the reader has come, before the bytes
    // go out (the reader waits for them meanwhile).
    static std::unique_ptr<FifoPeer> writer(const std::string& path, std::string bytes,
                                            std::function<void()> opened = {});
    ~FifoPeer() { stop(); }
    FifoPeer(const FifoPeer&) = delete;
    FifoPeer& operator=(const FifoPeer&) = delete;

    // Lets the thread finish (ends its wait after a few seconds) and
    // answers the bytes read. `complete` says whether the stream reached its end (reader) or
    // every byte went out (writer) before.
    std::string stop(bool* complete = nullptr);

private:
    FifoPeer() = default;

    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    bool complete_ = false;
    std::string bytes_;
    std::thread thread_;
};

// Makes a character device of /dev/null's numbers (1, 3) at `path` and
// checks that it can be written (a folder on a file system that allows no
// devices cannot). False, with nothing left at `path`, when either fails.
bool makeNullDevice(const std::string& path);
