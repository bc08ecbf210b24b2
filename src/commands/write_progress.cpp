/*
 * Turns a record count into a progress share and remembers a cancel for good. Every report passes
 * through show, the one place that sets the cancelled flag.
 */
#include "commands/write_progress.h"

#include <algorithm>

WriteProgress::WriteProgress(int64_t total) : total_(total) {
    report();
}

bool WriteProgress::finish() {
    return show(1.0f);
}

bool WriteProgress::report() {
    // A cancelled write reports on every call, which answers false at once.
    if (cancelled_) return false;
    // After a report at 4096 records the next falls at 8192; step does only a comparison in
    // between.
    nextReport_ = done_ + kRecordsPerReport;
    const double share =
        total_ > 0 ? static_cast<double>(std::min(done_, total_)) / static_cast<double>(total_)
                   : 0.0;
    return show(static_cast<float>(share));
}

bool WriteProgress::show(float fraction) {
    if (cancelled_) return false;
    if (progress_ && (!progress_->update(fraction) || progress_->isCancelled())) {
        cancelled_ = true;
        // No count is below 0, so every later step reaches report and gets false.
        nextReport_ = 0;
    }
    return !cancelled_;
}
