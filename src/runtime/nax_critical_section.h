#pragma once
// NaxCriticalSection: a recursive lock for workers that write shared results.
// Also usable with std::lock_guard.

#include <mutex>

class NaxCriticalSection {
public:
    void enter() { mutex_.lock(); }
    void leave() { mutex_.unlock(); }
    bool tryEnter() { return mutex_.try_lock(); }

    void lock() { enter(); }
    void unlock() { leave(); }
    bool try_lock() { return tryEnter(); }

private:
    std::recursive_mutex mutex_;
};
