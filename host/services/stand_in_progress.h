#pragma once
// The stand-in host's progress service, built on the module's LumProgress so
// that the module's range objects find their frame stack through it. It
// records every update (the fraction given and the fraction shown, mapped
// through the top frame), can be told to answer "cancel" from the k-th
// update on or from the first update that reaches a fraction, and checks that `update` is only ever
// called on the thread that created it (the thread that runs the command). `isCancelled` may be
// called from any thread. A reset ends a round: the cancel it answered goes and the updates are
// counted afresh, so that the same cancel point can be armed for every round.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/lum_progress.h"

class StandInProgress : public LumProgress {
public:
    struct Update {
        float fraction;  // as given
        float shown;     // mapped through the top frame
    };

    StandInProgress();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInProgress"; }

    // Records the update; false from the cancelling update on.
    bool update(float fraction) override;
    // True once an update answered false or cancel() was called.
    bool isCancelled() override;
    // Starts again from one root frame and a new round: no cancel answered
    // yet, the k of cancelAtUpdate counted from here.
    void reset() override;

    // From the k-th update on (1-based, counted from now), update answers
    // false and isCancelled true. 0 switches this off.
    void cancelAtUpdate(int k);
    // From the first update whose given fraction is at least f on, update
    // answers false and isCancelled true; a cancel point that does not hang
    // on how many updates the work made. A negative f switches this off.
    void cancelAtFraction(float f);
    // Answers "cancel" from now on.
    void cancel();

    std::vector<Update> updates() const;
    std::vector<float> shown() const;
    int updateCount() const;
    int cancelPolls() const { return polls_.load(); }
    // Updates that arrived on another thread than the creating one.
    int foreignUpdates() const { return foreign_.load(); }
    void clearRecord();

private:
    const std::thread::id owner_;
    mutable std::mutex mutex_;
    std::vector<Update> updates_;
    int cancelAt_ = 0;
    int sinceArmed_ = 0;
    float cancelFrom_ = -1.0f;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> polls_{0};
    std::atomic<int> foreign_{0};
};
