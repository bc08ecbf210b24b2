#pragma once
// NaxMutex: a recursive mutex (the owner may lock it again) with a wait
// without time-out and a try that does not wait.

#include <mutex>

class NaxMutex {
public:
    NaxMutex() = default;
    NaxMutex(const NaxMutex&) = delete;
    NaxMutex& operator=(const NaxMutex&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    // Whether the mutex was obtained (at once or not at all).
    bool tryLock() { return mutex_.try_lock(); }

    // Standard lockable names, for std::lock_guard and friends.
    bool try_lock() { return tryLock(); }

private:
    std::recursive_mutex mutex_;
};
