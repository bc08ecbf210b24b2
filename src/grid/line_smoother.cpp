/*
 * Works in a 2-D frame of the scan plane: setLine projects every point once, and smooth fits
 * curves to those stored coordinates while moving the 3-D points. Since the stored coordinates do
 * not follow the moves, the result does not depend on the order of the points, and setLine must be
 * called again before another pass or after the line changes.
 */
#include "grid/line_smoother.h"

#include <cmath>

namespace ScanHandler {

void LineSmoother::setLine(LineBuffer* line) {
    line_ = line;
    hasFrame_ = false;
    if (!line_) return;
    const size_t n = static_cast<size_t>(line_->count());
    for (auto* buffer : {&gatheredX_, &gatheredY_, &frameX_, &frameY_})
        if (buffer->size() < n) buffer->resize(n);
    hasFrame_ = buildFrame();
}

bool LineSmoother::buildFrame() {
    if (!line_->hasValidPlane()) return false;
    const float* n = line_->plane().normal;
    float auxiliary[3];
    // A unit normal with its first two components at most 0.55 has a third of at least about 0.63,
    // so whichever branch runs, the auxiliary vector is perpendicular to the normal and well away
    // from zero length.
    if (std::fabs(n[0]) > 0.55f) {
        auxiliary[0] = n[1], auxiliary[1] = -n[0], auxiliary[2] = 0;
    } else if (std::fabs(n[1]) > 0.55f) {
        auxiliary[0] = 0, auxiliary[1] = n[2], auxiliary[2] = -n[1];
    } else {
        auxiliary[0] = -n[2], auxiliary[1] = 0, auxiliary[2] = n[0];
    }
    copy3(axis1_, auxiliary);
    normalize3(axis1_);
    cross3(axis2_, axis1_, n);
    normalize3(axis2_);
    for (int i = 0; i < line_->count(); ++i) {
        frameX_[static_cast<size_t>(i)] = dot3(line_->point(i), axis1_);
        frameY_[static_cast<size_t>(i)] = dot3(line_->point(i), axis2_);
    }
    return true;
}

int LineSmoother::gatherNeighbours(int i, float radiusSquared) {
    const float x = frameX_[static_cast<size_t>(i)], y = frameY_[static_cast<size_t>(i)];
    auto within = [&](int k) {
        const float dx = frameX_[static_cast<size_t>(k)] - x,
                    dy = frameY_[static_cast<size_t>(k)] - y;
        return dx * dx + dy * dy <= radiusSquared;
    };
    int gathered = 0;
    auto take = [&](int k) {
        gatheredX_[static_cast<size_t>(gathered)] = frameX_[static_cast<size_t>(k)];
        gatheredY_[static_cast<size_t>(gathered)] = frameY_[static_cast<size_t>(k)];
        ++gathered;
    };
    // The point itself always comes first, so the count is at least 1 and never exceeds the
    // line's, which the buffers were sized for.
    take(i);
    for (int k = i - 1; k >= 0 && within(k); --k)
        take(k);
    for (int k = i + 1; k < line_->count() && within(k); ++k)
        take(k);
    return gathered;
}

bool LineSmoother::smooth(float radius) {
    if (!line_ || !hasFrame_) return false;
    const float radiusSquared = radius * radius;
    for (int i = 0; i < line_->count(); ++i) {
        const int n = gatherNeighbours(i, radiusSquared);
        float m[2], t[2], c[3] = {0, 0, 0};
        if (!fitLine2D(gatheredX_.data(), gatheredY_.data(), n, m, t)) continue;
        // Without a parabola the zero coefficients give w = 0, which puts the point on the fitted
        // straight line.
        if (!fitQuadratic2D(gatheredX_.data(), gatheredY_.data(), n, m, t, c))
            c[0] = c[1] = c[2] = 0;
        const float x = frameX_[static_cast<size_t>(i)], y = frameY_[static_cast<size_t>(i)];
        const float u = (x - m[0]) * t[0] + (y - m[1]) * t[1];
        const float w = c[2] * u * u + c[1] * u + c[0];
        // The offset w runs along (t[1], -t[0]). With m = (0, 0), t = (1, 0), c = (0.5, 0, 0) and
        // the point at (2, 1), u is 2, w is 0.5 and the move is (0, -1.5).
        const float dx = m[0] + u * t[0] + w * t[1] - x;
        const float dy = m[1] + u * t[1] - w * t[0] - y;
        float* p = line_->point(i);
        for (int k = 0; k < 3; ++k)
            p[k] += dx * axis1_[k] + dy * axis2_[k];
    }
    return true;
}

}  // namespace ScanHandler
