/*
 * Shows progress for a task whose length is not known by cutting the range into ever smaller
 * parts. begin() builds the falling weights and hands them to the top frame's subdivide(), step()
 * moves that frame on by one part, and finish(), also run by the destructor, closes it.
 */
#include "runtime/lum_progress_infinite.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "frame/query_context.h"
#include "runtime/lum_progress_frame.h"

namespace {

// Keeps 4 x expected + 2 weights inside an int.
constexpr int kMaxExpected = (INT_MAX - 2) / 4;

}  // namespace

LumProgressInfinite::LumProgressInfinite(int n) {
    begin(n);
}

LumProgressInfinite::~LumProgressInfinite() {
    finish();
    delete[] weights_;
}

bool LumProgressInfinite::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxProgressInfinite*>(this),
                              INaxProgressInfinite::kInterfaceName);
}

bool LumProgressInfinite::begin(int n) {
    if (hold_.isHeld()) return false;
    // n = 0 still counts as 2, which gives 8 parts and 10 floats.
    expected_ = std::clamp(n, 2, kMaxExpected);
    parts_ = 4 * expected_;
    delete[] weights_;
    weights_ = new float[static_cast<size_t>(parts_) + 2];
    for (int i = 0; i < parts_; ++i)
        weights_[i] = static_cast<float>(std::exp(-static_cast<double>(i) / expected_));
    // subdivide() gets no length and reads up to the first weight that is not positive, so this 0
    // must follow the last part.
    weights_[parts_] = 0.0f;
    weights_[parts_ + 1] = -1.0f;
    if (hold_.attachTop()) hold_.frame()->subdivide(weights_);
    steps_ = 0;
    return true;
}

bool LumProgressInfinite::step() {
    const int before = steps_;
    if (steps_ < INT_MAX) ++steps_;
    // With 8 parts, steps 1 to 7 enter the next part, 8 and 9 only report the end, and from the
    // tenth on the frame is left alone.
    if (before > parts_) return true;
    LumProgressFrame* frame = hold_.frame();
    if (!frame) {
        hold_.dropFrame();
        return true;
    }
    return frame->nextPart();
}

bool LumProgressInfinite::finish() {
    if (!hold_.isHeld()) return true;
    LumProgressFrame* frame = hold_.frame();
    hold_.dropFrame();
    return frame ? frame->finish() : true;
}
