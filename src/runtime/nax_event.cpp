/*
 * Implements an event that threads wait on, with its flags guarded by one mutex. A manual-reset
 * event stays signalled until reset() or close(), while an auto-reset one is used up by the first
 * successful take(). Before create() and after close(), set() and reset() answer false and waits
 * return at once.
 */
#include "runtime/nax_event.h"

#include <chrono>

bool NaxEvent::create(bool manualReset, bool initiallySignalled) {
    std::lock_guard lock(mutex_);
    created_ = true;
    manualReset_ = manualReset;
    signalled_ = initiallySignalled;
    return true;
}

void NaxEvent::close() {
    std::lock_guard lock(mutex_);
    created_ = false;
    signalled_ = false;
    // Wakes every waiter, whose condition now passes because created_ is false.
    cond_.notify_all();
}

bool NaxEvent::set() {
    std::lock_guard lock(mutex_);
    if (!created_) return false;
    signalled_ = true;
    // An auto-reset signal satisfies one waiter, so one is woken.
    if (manualReset_)
        cond_.notify_all();
    else
        cond_.notify_one();
    return true;
}

bool NaxEvent::reset() {
    std::lock_guard lock(mutex_);
    if (!created_) return false;
    signalled_ = false;
    return true;
}

// The caller must hold mutex_.
bool NaxEvent::take() {
    if (!signalled_) return false;
    if (!manualReset_) signalled_ = false;
    return true;
}

void NaxEvent::wait() {
    std::unique_lock lock(mutex_);
    cond_.wait(lock, [this] { return !created_ || signalled_; });
    if (created_) take();
}

bool NaxEvent::waitFor(int milliseconds) {
    std::unique_lock lock(mutex_);
    if (!created_) return false;
    cond_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                   [this] { return !created_ || signalled_; });
    return created_ && take();
}

// More than a query: on an auto-reset event a true answer consumes the signal.
bool NaxEvent::isSignalled() {
    std::lock_guard lock(mutex_);
    return created_ && take();
}

bool NaxEvent::isCreated() const {
    std::lock_guard lock(mutex_);
    return created_;
}
