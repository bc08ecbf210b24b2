#pragma once
// NaxEvent: a signal that threads wait for. A manual-reset event stays
// signalled until reset and releases every waiter; an auto-reset event
// releases one waiter and resets itself. Before `create` (and after `close`)
// the event has no handle: waiting returns at once and it is never signalled.

#include <condition_variable>
#include <mutex>

class NaxEvent {
public:
    NaxEvent() = default;
    ~NaxEvent() { close(); }
    NaxEvent(const NaxEvent&) = delete;
    NaxEvent& operator=(const NaxEvent&) = delete;

    bool create(bool manualReset, bool initiallySignalled);
    // Drops the handle and releases every waiter.
    void close();
    bool set();
    bool reset();
    // Waits without time-out.
    void wait();
    // Waits up to `milliseconds`; true when the event was signalled.
    bool waitFor(int milliseconds);
    // A wait that does not block (it consumes the signal of an auto-reset event).
    bool isSignalled();
    bool isCreated() const;

private:
    // With the lock held: takes the signal when there is one.
    bool take();

    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool created_ = false;
    bool manualReset_ = false;
    bool signalled_ = false;
};
