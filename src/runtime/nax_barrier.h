#pragma once
// NaxBarrier: a counting barrier. Its owner sets the number of participants
// that have not arrived; each participant's `arrive` counts one down and wakes
// the waiting thread, which calls `poll` at every wake-up and `complete` when
// a poll answers false. A thread pool derives it to report progress and join
// its workers on the waiting thread.

#include <condition_variable>
#include <mutex>

// The barrier's condition variable.
using NaxCondition = std::condition_variable;

class NaxBarrier {
public:
    NaxBarrier() = default;
    virtual ~NaxBarrier() = default;  // [0]
    NaxBarrier(const NaxBarrier&) = delete;
    NaxBarrier& operator=(const NaxBarrier&) = delete;

    // [1] One participant arrived: counts down and wakes the waiting thread.
    virtual void arrive();
    // [2] Called on the waiting thread at each wake-up; false stops the wait.
    virtual bool poll() { return true; }
    // [3] Called on the waiting thread when a poll answered false.
    virtual bool complete() { return true; }

    void setCount(int n);
    // One more participant, without a wake-up.
    void increment();
    // Wakes the waiting thread (it polls).
    void signal();
    // Waits until at most `target` participants have not arrived, polling at
    // every wake-up; a false poll calls complete() and ends the wait. poll and
    // complete run without the barrier's lock.
    void waitUntil(int target);
    int count() const;

private:
    mutable std::mutex mutex_;
    NaxCondition cond_;
    int count_ = 0;
};
