/*
 * Records progress updates and decides, update by update, whether the work may go on. The two
 * cancel points and cancel() set one shared flag, which both update and isCancelled answer from.
 * That flag stays set until a reset or until a cancel point is switched off.
 */
#include "host/services/stand_in_progress.h"

#include "frame/query_context.h"

StandInProgress::StandInProgress() : owner_(std::this_thread::get_id()) {}

bool StandInProgress::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           LumProgress::queryInterface(name, context, static_cast<LumProgress*>(this), flag);
}

bool StandInProgress::update(float fraction) {
    // A call from a foreign thread is only counted; the update is still recorded and answered.
    if (std::this_thread::get_id() != owner_) foreign_.fetch_add(1);
    std::lock_guard lock(mutex_);
    updates_.push_back({fraction, map(fraction)});
    ++sinceArmed_;
    // The count is raised first, so with cancelAt_ = 3 the third update after arming is the first
    // this test cancels.
    if (cancelAt_ > 0 && sinceArmed_ >= cancelAt_) cancelled_.store(true);
    if (cancelFrom_ >= 0.0f && fraction >= cancelFrom_) cancelled_.store(true);
    return !cancelled_.load();
}

bool StandInProgress::isCancelled() {
    polls_.fetch_add(1);
    return cancelled_.load();
}

// The armed cancel points survive, so the next round cancels at the same place.
void StandInProgress::reset() {
    LumProgress::reset();
    std::lock_guard lock(mutex_);
    sinceArmed_ = 0;
    cancelled_.store(false);
}

void StandInProgress::cancelAtUpdate(int k) {
    std::lock_guard lock(mutex_);
    cancelAt_ = k;
    sinceArmed_ = 0;
    if (k <= 0) cancelled_.store(false);
}

void StandInProgress::cancelAtFraction(float f) {
    std::lock_guard lock(mutex_);
    cancelFrom_ = f;
    if (f < 0.0f) cancelled_.store(false);
}

void StandInProgress::cancel() {
    cancelled_.store(true);
}

std::vector<StandInProgress::Update> StandInProgress::updates() const {
    std::lock_guard lock(mutex_);
    return updates_;
}

std::vector<float> StandInProgress::shown() const {
    std::lock_guard lock(mutex_);
    std::vector<float> values;
    for (const Update& u : updates_)
        values.push_back(u.shown);
    return values;
}

int StandInProgress::updateCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(updates_.size());
}

// Leaves the round's count, the cancel flag and the foreign count as they are.
void StandInProgress::clearRecord() {
    std::lock_guard lock(mutex_);
    updates_.clear();
    polls_.store(0);
}
