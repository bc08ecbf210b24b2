/*
 * Maps an algorithm's own fraction of work onto a slice of the host's progress display and
 * remembers the last position, so that reportFraction sends only moves. setRangePercent takes
 * effect only once the start is 0 or more, which setProgressSink(true), setRaw or copySettings can
 * bring about. The reporting methods share the canReport test and answer true, meaning carry on,
 * when nothing can be sent.
 */
#include "frame/progress_callback_base.h"

#include <algorithm>
#include <cmath>

#include "frame/iptr.h"
#include "host_api/inax_progress.h"

ProgressCallbackBase::ProgressCallbackBase(const ProgressCallbackBase& other)
    : flags_(other.flags_), sink_(other.sink_) {}

ProgressCallbackBase& ProgressCallbackBase::operator=(const ProgressCallbackBase& other) {
    if (this == &other) return *this;
    start_ = -1;
    end_ = 1000;
    last_ = 0;
    flags_ = other.flags_;
    sink_ = other.sink_;
    return *this;
}

void ProgressCallbackBase::setRangePercent(int startPercent, int endPercent) {
    if (start_ < 0) return;
    if (startPercent >= 0) start_ = startPercent * 10;
    if (endPercent >= 0) end_ = endPercent * 10;
    start_ = std::min(start_, 1000);
    end_ = std::min(end_, 1000);
    // The start gives way to the end: 80 and 50 percent become 800 and 500, then the start drops
    // to 500 and every fraction maps to that one position.
    if (start_ > end_) start_ = end_;
}

void ProgressCallbackBase::getRangePercent(int& startPercent, int& endPercent) {
    if (start_ < 0) {
        startPercent = 0;
        endPercent = 0;
        return;
    }
    // Integer division drops the tenths: a raw start of 255 reads back as 25 percent. Saving and
    // restoring a range exactly takes getRaw and setRaw.
    startPercent = start_ / 10;
    endPercent = end_ / 10;
}

void ProgressCallbackBase::setRaw(int start, int end, int last) {
    start_ = start;
    end_ = end;
    last_ = last;
}

void ProgressCallbackBase::getRaw(int& start, int& end, int& last) {
    start = start_;
    end = end_;
    last = last_;
}

void ProgressCallbackBase::setProgressSink(bool on) {
    if (!on) {
        start_ = -1;
        sink_ = nullptr;
        return;
    }
    last_ = 0;
    start_ = 0;
    end_ = 1000;
    // The host service outlives every algorithm: keep the bare pointer.
    SPtr<INaxProgress> service;
    sink_ = service.get();
}

ProgressCallbackBase* ProgressCallbackBase::copySettings(ProgressCallbackBase* target) {
    if (target && target != this) {
        target->start_ = start_;
        target->end_ = end_;
        target->sink_ = sink_;
        target->flags_ = flags_;
        target->last_ = 0;
    }
    return target;
}

void ProgressCallbackBase::copySettingsFrom(ProgressCallbackBase* source) {
    if (source) source->copySettings(this);
}

bool ProgressCallbackBase::beginReport() {
    if (!canReport()) return true;
    flags_ &= static_cast<uint8_t>(~kAborted);
    last_ = 0;
    // This 0, like the 1 in endReport, is a value of the whole display and is not scaled into the
    // slice as reportFraction does.
    return sink_->update(0.0f);
}

bool ProgressCallbackBase::report(int i, int n) {
    if (n <= 0) return reportFraction(0.0f);
    // Dividing as double avoids integer division, which would turn 1 of 4 into 0 instead of 0.25.
    return reportFraction(static_cast<float>(static_cast<double>(i) / n));
}

bool ProgressCallbackBase::reportFraction(float x) {
    if (!canReport()) return true;
    // NaN must go before the clamp, which would let it through, and converting NaN to int is
    // undefined.
    if (std::isnan(x)) x = 0.0f;
    x = std::clamp(x, 0.0f, 1.0f);
    // With start 200, end 600 and x 0.25 the position is 300, sent to the sink as 0.3. The
    // conversion truncates, so small steps often give the same position.
    const int pos = static_cast<int>(start_ + static_cast<double>(end_ - start_) * x);
    if (pos == last_) {
        if (!(flags_ & kCancelCheck)) return true;
        // A remembered abort answers without asking the sink again, but only while the position
        // stands still; a report that moves it takes the answer of update.
        if (flags_ & kAborted) return false;
        if (sink_->isCancelled()) {
            flags_ |= kAborted;
            return false;
        }
        return true;
    }
    last_ = pos;
    if (sink_->update(static_cast<float>(pos) * 0.001f)) return true;
    // The abort is remembered only while cancel checking is on; the caller is told to stop either
    // way.
    if (flags_ & kCancelCheck) flags_ |= kAborted;
    return false;
}

bool ProgressCallbackBase::endReport() {
    if (!canReport()) return true;
    flags_ &= static_cast<uint8_t>(~kAborted);
    last_ = 0;
    return sink_->update(1.0f);
}

bool ProgressCallbackBase::setCancelCheck(bool on) {
    const bool was = (flags_ & kCancelCheck) != 0;
    if (on)
        flags_ |= kCancelCheck;
    else
        flags_ &= static_cast<uint8_t>(~kCancelCheck);
    return was != on;
}

bool ProgressCallbackBase::isAborted() {
    return (flags_ & kAborted) != 0;
}

bool ProgressCallbackBase::enableReporting(bool on) {
    const bool wasQuiet = (flags_ & kQuiet) != 0;
    if (on)
        flags_ &= static_cast<uint8_t>(~kQuiet);
    else
        flags_ |= kQuiet;
    // The flag is the inverse of the argument, so equal values mean a change: quiet before and on
    // now clears it.
    return wasQuiet == on;
}

bool ProgressCallbackBase::setAborted(bool on) {
    if (on)
        flags_ |= kAborted;
    else
        flags_ &= static_cast<uint8_t>(~kAborted);
    return true;
}

uint8_t ProgressCallbackBase::flags() {
    return flags_;
}

bool ProgressCallbackBase::isCancelled() {
    return sink_ && sink_->isCancelled();
}
