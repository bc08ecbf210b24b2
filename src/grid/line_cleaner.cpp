/*
 * Holds two borrowed lines and measures how far the second lies from the first's plane.
 */
#include "grid/line_cleaner.h"

#include <cmath>

namespace ScanHandler {

bool LineCleaner::setLine(int slot, LineBuffer* line) {
    if (slot == 0)
        previous_ = line;
    else if (slot == 1)
        current_ = line;
    else
        return false;
    return true;
}

bool LineCleaner::isTooClose(float limit, float* distance) const {
    if (distance) *distance = 0;
    if (!previous_ || !current_ || !previous_->hasValidPlane() || !current_->hasValidPlane())
        return false;
    float min = 0, mean = 0, max = 0;
    if (!previous_->planeDistances(*current_, min, mean, max)) return false;
    const float d = std::fabs(mean);
    // Written before the remaining tests, so the caller gets the distance even when the answer is
    // false; addLine keeps it for the shading radius.
    if (distance) *distance = d;
    return previous_->count() > 15 && d < limit &&
           dot3(previous_->plane().normal, current_->plane().normal) > 0.9f;
}

}  // namespace ScanHandler
