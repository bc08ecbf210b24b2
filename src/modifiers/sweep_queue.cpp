#include "modifiers/sweep_queue.h"

#include "frame/host_hook.h"

namespace {
const SweepSample kNoSample{};
}

Queue::Queue(int minSize) {
    if (minSize < 1) {
        naxAssert("minsize >= 1", "basic/queue", __LINE__);
        minSize = 1;
    }
    in_.reserve(static_cast<size_t>(minSize) + 1);
    out_.reserve(2);
}

const SweepSample& Queue::front() {
    if (read_ < out_.size()) return out_[read_];
    if (!in_.empty()) return in_.front();
    naxAssert("0", "basic/queue", __LINE__);
    return kNoSample;
}

SweepSample Queue::pop() {
    if (read_ < out_.size()) return out_[read_++];
    if (in_.empty()) {
        naxAssert("0", "basic/queue", __LINE__);
        return kNoSample;
    }
    // "out" is used up: the buffers swap roles and reading goes on from the
    // second record.
    out_.swap(in_);
    in_.clear();
    read_ = 1;
    return out_.front();
}
