#pragma once
// The sweep sampler's first-in first-out queue of samples, and the two
// records it works with.

#include <cstddef>
#include <vector>

// One accepted sample: its position, radius and point index.
struct SweepSample {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    float radius = 0.0f;
    int index = 0;

    double coordinate(int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
};

// A chunk of a threaded run: point indices where its look-back region, its
// own points and its re-check region begin and end (0: none, -1: missing)
// and the thread that swept it.
struct SweepChunk {
    int lookBack = 0;
    int start = 0;
    int recheckEnd = 0;
    int thread = 0;
};

// Two buffers: pushes go to "in"; the front is read from "out" and, when
// "out" is used up, the buffers swap roles, so that neither grows past the
// samples alive at once.
class Queue {
public:
    // Room for minSize samples; minSize below 1 reports the assertion
    // "minsize >= 1" (and takes 1).
    explicit Queue(int minSize = 10);

    void push(const SweepSample& s) { in_.push_back(s); }
    bool empty() const { return in_.empty() && read_ >= out_.size(); }
    // The oldest sample; on an empty queue reports the assertion "0" and
    // answers a zero sample.
    const SweepSample& front();
    // Removes and answers the oldest sample.
    SweepSample pop();
    void reset() {
        in_.clear();
        out_.clear();
        read_ = 0;
    }
    // Calls f(sample) oldest first until f answers true; answers the sample
    // it stopped at, or null.
    template <class F>
    const SweepSample* findFirst(F f) const {
        for (size_t k = read_; k < out_.size(); ++k)
            if (f(out_[k])) return &out_[k];
        for (const SweepSample& s : in_)
            if (f(s)) return &s;
        return nullptr;
    }

private:
    std::vector<SweepSample> in_;
    std::vector<SweepSample> out_;
    size_t read_ = 0;  // next record of out_ to read
};
