/*
 * Progress calls from the module are answered from a switch and a text that can be changed from
 * another thread. update and isCancelled both record the call and report the switch, with opposite
 * meanings. One mutex covers the updates, the poll count, the switch and the text.
 */
#include "host/services/recording_progress.h"

#include "frame/query_context.h"

bool RecordingProgress::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxProgress*>(this),
                              INaxProgress::kInterfaceName);
}

bool RecordingProgress::update(float fraction) {
    std::lock_guard lock(mutex_);
    updates_.push_back(fraction);
    // The fraction is kept even while cancelling, so the record includes updates that were
    // answered false.
    return !cancelling_;
}

bool RecordingProgress::isCancelled() {
    std::lock_guard lock(mutex_);
    // Only these polls are counted; a cancel learned from the answer of update does not raise the
    // number.
    ++polls_;
    return cancelling_;
}

void RecordingProgress::reset() {
    // Clears the updates and the poll count but leaves the cancel switch and the text as they
    // were.
    clearRecord();
}

LumWString RecordingProgress::text() {
    std::lock_guard lock(mutex_);
    return LumWString::copyOf(text_.text());
}

void RecordingProgress::setText(const LumWString& text) {
    const LumWString copy = LumWString::copyOf(text.text());  // `text` may be borrowed
    std::lock_guard lock(mutex_);
    text_ = copy;
}

void RecordingProgress::setCancelling(bool on) {
    std::lock_guard lock(mutex_);
    cancelling_ = on;
}

std::vector<float> RecordingProgress::updates() const {
    std::lock_guard lock(mutex_);
    return updates_;
}

int RecordingProgress::polls() const {
    std::lock_guard lock(mutex_);
    return polls_;
}

void RecordingProgress::clearRecord() {
    std::lock_guard lock(mutex_);
    updates_.clear();
    polls_ = 0;
}
