/*
 * Each stage decides which points of its line survive and shortens the line in place. The
 * decimator decides and moves points in a single forward pass, comparing against points already
 * kept. The other two first set a flag for every point from the untouched line and then compact
 * once, so a removal never affects the verdict on a neighbour.
 */
#include "grid/line_thinning.h"

#include <cmath>
#include <numbers>

namespace ScanHandler {

bool LineDecimator::decimate(float minSpacing, float chordTolerance) {
    if (!line_) return false;
    LineBuffer& line = *line_;
    const int n = line.count();
    if (n <= 1) return true;
    const float minSquared = minSpacing * minSpacing;
    int kept = 1;      // point 0 stays in place
    int skipped = -1;  // first point skipped since then
    auto keep = [&](int i) {
        if (kept != i) line.copyPoint(i, kept);
        ++kept;
        skipped = -1;
    };
    // The last kept point sits at slot kept - 1, its original index may
    // already be overwritten: compare with the slot.
    int i = 1;
    while (i < n) {
        const bool final = i == n - 1;
        const float* anchor = line.point(kept - 1);
        // With points at 0, 1, 2, 3 and 4, minSpacing 2 and no chord test, 1 and 2 are skipped, 3
        // is kept for its distance and 4 as the final point.
        if (!final && distanceSquared3(line.point(i), anchor) <= minSquared) {
            if (skipped < 0) {
                skipped = i++;
                continue;
            }
            if (chordTolerance >= FLT_MAX) {
                ++i;
                continue;
            }
            bool close = true;
            // All points skipped since the anchor are tested again, because the chord turns as i
            // advances. They sit at or after slot kept, so none has been overwritten yet.
            for (int j = skipped; j < i && close; ++j)
                close = distanceToLine(line.point(j), line.point(i), anchor) < chordTolerance;
            if (close) {
                ++i;
                continue;
            }
            keep(i - 1);  // point i is examined again against it
            continue;
        }
        keep(i++);
    }
    line.resize(kept);
    return true;
}

bool LineAngleFilter::filter(float maxAngle, float radius) {
    if (!line_ || !line_->hasValidViewDirection()) return false;
    LineBuffer& line = *line_;
    const int n = line.count();
    if (keep_.size() < static_cast<size_t>(n)) keep_.resize(static_cast<size_t>(n));
    const float radiusSquared = radius * radius;
    const float* view = line.viewDirection();
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
    for (int i = 0; i < n; ++i) {
        const float* p = line.point(i);
        int before = i == 0 ? 0 : i - 1;
        while (before > 0 && distanceSquared3(line.point(before - 1), p) <= radiusSquared)
            --before;
        int after = i == n - 1 ? i : i + 1;
        while (after < n - 1 && distanceSquared3(line.point(after + 1), p) <= radiusSquared)
            ++after;
        bool stays = true;
        // Equal only for a line of a single point, which has no direction and stays.
        if (before != after) {
            float t[3];
            subtract3(t, line.point(after), line.point(before));
            normalize3(t);
            // A dot product rounded above 1 would make acos NaN.
            const float cosine = minFloat(std::fabs(dot3(t, view)), 1.0f);
            // This is 90 degrees minus the angle between line and view: a line square to the view
            // gives 0, one at 60 degrees to it gives 30, one along it gives 90.
            const float angle = maxFloat(kHalfPi - std::acos(cosine), 0.0f);
            stays = maxAngle >= minFloat(angle, kHalfPi);
        }
        keep_[static_cast<size_t>(i)] = stays ? 1 : 0;
    }
    line.compact(keep_.data());
    return true;
}

void LineOutlierFinder::grow(int n) {
    size_t size = flags_.size() < 64 ? 64 : flags_.size();
    // Sizes double from 64, so 100 points get 128 entries; both buffers always have the same size.
    while (size < static_cast<size_t>(n))
        size *= 2;
    if (size > flags_.size()) {
        flags_.resize(size);
        nearest_.resize(size);
    }
}

bool LineOutlierFinder::findOutliers(float factor) {
    if (!line_) return false;
    LineBuffer& line = *line_;
    const int n = line.count();
    // Reset first, so a line of one point or none answers false for every index in isOutlier.
    flagged_ = 0;
    if (n <= 1) return true;
    grow(n);
    for (int i = 0; i < n; ++i)
        nearest_[static_cast<size_t>(i)] = FLT_MAX;
    for (int i = 0; i + 1 < n; ++i) {
        const float d = std::sqrt(line.squaredDistance(i, i + 1));
        // Point i already holds the gap to its predecessor, so this leaves the smaller of its two
        // gaps; point 0 starts from FLT_MAX.
        nearest_[static_cast<size_t>(i)] = minFloat(nearest_[static_cast<size_t>(i)], d);
        nearest_[static_cast<size_t>(i + 1)] = d;
    }
    for (int j = 0; j < n; ++j) {
        // An end point stands in for its missing neighbour. For points at 0, 1, 2, 6, 10, 11 and
        // 12 the nearest distances are 1, 1, 1, 4, 1, 1, 1, so the point at 6 has ratio 4 and goes
        // at factor 2.
        const float previous = nearest_[static_cast<size_t>(j == 0 ? j : j - 1)];
        const float next = nearest_[static_cast<size_t>(j == n - 1 ? j : j + 1)];
        const float ratio = nearest_[static_cast<size_t>(j)] / ((next + previous) / 2);
        flags_[static_cast<size_t>(j)] = ratio > factor ? 1 : 0;  // 0 / 0 flags nothing
    }
    flagged_ = n;
    // compact keeps non-zero flags: turn outlier flags into keep flags and back.
    for (int j = 0; j < n; ++j)
        flags_[static_cast<size_t>(j)] ^= 1;
    line.compact(flags_.data());
    for (int j = 0; j < n; ++j)
        flags_[static_cast<size_t>(j)] ^= 1;
    return true;
}

}  // namespace ScanHandler
