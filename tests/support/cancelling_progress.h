#pragma once
// A progress display for tests that cancel a run at a report the run itself
// shows: it records every update and answers "cancel" from its `from`-th
// update on (counted from 1), and to every poll after that (and, as a
// RecordingProgress, to everything once told setCancelling). Offer it as the
// host's "INaxProgress" (the host takes the reference).

#include <cstddef>

#include "host/services/recording_progress.h"

class CancellingFrom : public RecordingProgress {
public:
    explicit CancellingFrom(size_t from) : from_(from) {}
    bool update(float fraction) override {
        const bool goOn = RecordingProgress::update(fraction);
        return goOn && updates().size() < from_;
    }
    bool isCancelled() override {
        const bool cancelled = RecordingProgress::isCancelled();
        return cancelled || updates().size() >= from_;
    }

private:
    size_t from_;
};
