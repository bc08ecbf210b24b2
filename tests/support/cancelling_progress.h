#pragma once
// A progress display for tests that cancel a run at a report the run itself
// shows: it records every update and poll and answers "cancel" from its
// `from`-th update on (counted from 1; or from its `from`-th poll on, for a
// run whose stages show themselves by polls alone), to updates and polls
// alike (and, as a RecordingProgress, to everything once told
// setCancelling). Offer it as the host's "INaxProgress" (the host takes the
// reference).

#include <cstddef>

#include "host/services/recording_progress.h"

class CancellingFrom : public RecordingProgress {
public:
    enum class Counting { Updates, Polls };

    explicit CancellingFrom(size_t from, Counting counting = Counting::Updates)
        : from_(from), counting_(counting) {}
    bool update(float fraction) override {
        const bool goOn = RecordingProgress::update(fraction);
        return goOn && !reached();
    }
    bool isCancelled() override {
        const bool cancelled = RecordingProgress::isCancelled();
        return cancelled || reached();
    }

private:
    bool reached() const {
        const size_t count =
            counting_ == Counting::Updates ? updates().size() : static_cast<size_t>(polls());
        return count >= from_;
    }

    size_t from_;
    Counting counting_;
};
