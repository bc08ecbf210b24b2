/*
 * Counts arrivals under one mutex while a waiting thread sleeps on the condition variable and
 * polls after each wake-up.
 */
#include "runtime/nax_barrier.h"

void NaxBarrier::arrive() {
    std::lock_guard lock(mutex_);
    --count_;
    cond_.notify_all();
}

void NaxBarrier::setCount(int n) {
    std::lock_guard lock(mutex_);
    count_ = n;
}

void NaxBarrier::increment() {
    std::lock_guard lock(mutex_);
    ++count_;
}

void NaxBarrier::signal() {
    std::lock_guard lock(mutex_);
    cond_.notify_all();
}

void NaxBarrier::waitUntil(int target) {
    std::unique_lock lock(mutex_);
    while (count_ > target) {
        cond_.wait(lock);
        lock.unlock();
        // The mutex is not recursive, so an override that calls count() or setCount() would
        // deadlock if the lock were still held.
        const bool goOn = poll();
        if (!goOn) complete();
        lock.lock();
        if (!goOn) break;
    }
}

int NaxBarrier::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}
