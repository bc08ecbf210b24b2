#pragma once
// WriteProgress: the progress of one file a writer makes, in the host's
// current progress range, and the writer's way to learn that the user
// cancelled. The writer counts the records it writes (`step`); the share
// done is shown when the object is made (nothing written yet), after every
// kRecordsPerReport records, at each `poll` and at `finish`, so that a
// cancel is seen
// within a few thousand records, however large the file. A report the host
// refuses (`INaxProgress::update` answers false, or `isCancelled` true)
// means the user cancelled: that call and every later one answer false, and
// the writer stops and leaves its file uncommitted. Without a progress
// service nothing is shown and every call answers true.

#include <cstdint>

#include "frame/iptr.h"
#include "host_api/inax_progress.h"

class WriteProgress {
public:
    static constexpr int64_t kRecordsPerReport = 4096;

    // A file of `total` records (none or fewer: the share shown stays 0
    // until finish). Shows the share 0.
    explicit WriteProgress(int64_t total);
    WriteProgress(const WriteProgress&) = delete;
    WriteProgress& operator=(const WriteProgress&) = delete;

    // Counts one record about to be written; false once the user cancelled.
    bool step() {
        ++done_;
        return done_ < nextReport_ || report();
    }
    // Asks for a cancel between stages that write nothing (the host's own
    // passes), showing the share done so far; false once the user
    // cancelled.
    bool poll() { return report(); }
    // Shows the whole file written; false when the user cancelled (also
    // earlier).
    bool finish();
    bool cancelled() const { return cancelled_; }

private:
    // Shows the share done and asks for a cancel.
    bool report();
    bool show(float fraction);

    SPtr<INaxProgress> progress_;
    int64_t total_;
    int64_t done_ = 0;
    int64_t nextReport_ = 0;
    bool cancelled_ = false;
};
