/*
 * Counts loop steps and passes a report on whenever the count reaches the next threshold.
 */
#include "modifiers/progress_stepper.h"

#include "frame/progress_callback_base.h"

void ProgressStepper::init(ProgressCallbackBase* progress, int n) {
    progress_ = progress;
    total_ = n;
    // For n = 250 the step is 2, so reports come at 2, 4, 6 and so on.
    step_ = n / 100;
    next_ = step_;
    count_ = 0;
    done_ = false;
}

bool ProgressStepper::step() {
    ++count_;
    if (count_ < next_) return true;
    next_ += step_;
    return progress_ ? progress_->report(count_, total_) : true;
}

void ProgressStepper::finish() {
    if (done_) return;
    done_ = true;
    if (progress_) progress_->endReport();
}
