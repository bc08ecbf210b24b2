#pragma once
// StepBarrier: a polling lockstep barrier for n participants. Each call of
// arrive(i) is participant i's next step; it returns once every other
// participant has reached that step too or has left. leave(i) takes a
// participant out for good.

#include <atomic>
#include <cstdint>
#include <memory>

#include "runtime/nax_event.h"

class StepBarrier {
public:
    // n participants (at least 1).
    explicit StepBarrier(int n);
    StepBarrier(const StepBarrier&) = delete;
    StepBarrier& operator=(const StepBarrier&) = delete;

    // Starts again with n participants (n < 1 keeps the count): every step
    // count and leave mark cleared. Not while participants wait.
    bool reset(int n);
    // Participant i's next step; false for an index out of range.
    bool arrive(int i);
    // Participant i leaves: nobody waits for it any more.
    bool leave(int i);
    int count() const { return count_; }

private:
    void allocate(int n);

    int count_ = 0;
    std::unique_ptr<std::atomic<uint32_t>[]> steps_;
    std::unique_ptr<std::atomic<uint8_t>[]> done_;
    NaxEvent event_;
};
