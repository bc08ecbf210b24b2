/*
 * Keeps participants in step through one step counter and one leave mark each; an arrival raises
 * its own counter and then polls them all, with the event only there to shorten its waits.
 */
#include "runtime/step_barrier.h"

#include <algorithm>

StepBarrier::StepBarrier(int n) {
    event_.create(false, false);
    allocate(std::max(n, 1));
}

void StepBarrier::allocate(int n) {
    count_ = n;
    steps_.reset(new std::atomic<uint32_t>[static_cast<size_t>(n)]());
    done_.reset(new std::atomic<uint8_t>[static_cast<size_t>(n)]());
}

bool StepBarrier::reset(int n) {
    if (n >= 1 && n != count_) {
        allocate(n);
    } else {
        for (int i = 0; i < count_; ++i) {
            steps_[i].store(0);
            done_[i].store(0);
        }
    }
    event_.reset();
    return true;
}

bool StepBarrier::arrive(int i) {
    if (i < 0 || i >= count_) return false;
    const uint32_t step = steps_[i].fetch_add(1) + 1;
    for (;;) {
        bool all = true;
        // At least, not equal: a faster participant may already have arrived at step 4 while this
        // one still checks step 3.
        for (int j = 0; j < count_ && all; ++j)
            all = steps_[j].load() >= step || done_[j].load() != 0;
        if (all) break;
        event_.waitFor(1);
    }
    event_.set();  // wakes the next waiter
    return true;
}

bool StepBarrier::leave(int i) {
    if (i < 0 || i >= count_) return false;
    done_[i].store(1);
    event_.set();
    return true;
}
