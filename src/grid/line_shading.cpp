/*
 * Both stages walk one line point by point while sliding windows select nearby points of other
 * lines by their position along a direction. LineShader fits a plane to what its three windows
 * yield, and a later gap-filling pass works on the zero normals left behind. LineNormalCopier uses
 * one window to find the nearest source point. An all-zero normal means "none yet" in the shader.
 */
#include "grid/line_shading.h"

namespace ScanHandler {

namespace {

// A window [lo, hi) of a line's points along a direction, moved forward only.
struct AlongWindow {
    const LineBuffer* line = nullptr;
    int lo = 0;
    int hi = 0;

    // The window covers g - halfWidth to g + halfWidth inclusive. Neither end moves back, so g
    // must not decrease between calls; in return a whole sweep visits each point at most once per
    // end.
    void advance(const float* direction, float g, float halfWidth) {
        if (!line) return;
        const int n = line->count();
        while (lo < n && dot3(line->point(lo), direction) < g - halfWidth)
            ++lo;
        // After a gap lo can overtake hi; without this, points before the window would be tested
        // again and could stop hi early.
        if (hi < lo) hi = lo;
        while (hi < n && dot3(line->point(hi), direction) <= g + halfWidth)
            ++hi;
    }
    bool empty() const { return !line || hi <= lo; }
};

bool isZero(const float* v) {
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

}  // namespace

bool LineShader::setLine(int slot, LineBuffer* line) {
    if (slot < 0 || slot > 2) return false;
    lines_[slot] = line;
    return true;
}

bool LineShader::computeNormals(float halfWidth, float radius) {
    LineBuffer* current = lines_[1];
    if (!current) return false;
    // Done before the checks below, so the line has a normal array even when false is returned;
    // LineProcessor tests for that array to avoid shading a line twice.
    current->ensureNormals();
    if ((!lines_[0] && !lines_[2]) || !current->hasValidViewDirection()) return false;
    const float* direction = current->lineDirection();
    const float* view = current->viewDirection();
    const float radiusSquared = radius * radius;
    AlongWindow windows[3];
    for (int s = 0; s < 3; ++s)
        windows[s].line = lines_[s];
    for (int i = 0; i < current->count(); ++i) {
        const float* p = current->point(i);
        float* normal = current->normal(i);
        const float g = dot3(p, direction);
        for (AlongWindow& w : windows)
            w.advance(direction, g, halfWidth);
        // Cleared first, so both early exits below leave the zero normal that fillMissingNormals
        // looks for.
        normal[0] = normal[1] = normal[2] = 0;
        // Points of the current line alone run nearly along one direction and would not fix a
        // plane.
        if (windows[0].empty() && windows[2].empty()) continue;
        size_t gathered = 0;
        for (const AlongWindow& w : windows) {
            if (!w.line) continue;
            for (int k = w.lo; k < w.hi; ++k) {
                const float* q = w.line->point(k);
                if (distanceSquared3(q, p) > radiusSquared) continue;
                // The buffer starts at 48 floats, room for 16 points, and doubles to 96 at the
                // seventeenth. It is kept between points, so only the first gathered entries are
                // current.
                if (gathered_.size() < 3 * (gathered + 1))
                    gathered_.resize(gathered_.empty() ? 48 : 2 * gathered_.size());
                copy3(&gathered_[3 * gathered], q);
                ++gathered;
            }
        }
        LinePlane plane;
        if (!fitPlane(gathered_.data(), static_cast<int>(gathered), plane)) continue;
        copy3(normal, plane.normal);
        if (dot3(normal, view) > 0) negate3(normal);
    }
    return true;
}

void LineShader::fillMissingNormals(float radius) {
    LineBuffer* line = lines_[1];
    if (!line || !line->hasNormals()) return;
    const int n = line->count();
    const float radiusSquared = radius * radius;
    bool filled = true;
    while (filled) {
        filled = false;
        // Normals are filled in place, so one pass carries a normal forward over a whole gap but
        // backward by one point only. If just the last of four points has a normal, three passes
        // fill the rest and a fourth, filling nothing, ends the loop.
        for (int i = 0; i < n; ++i) {
            float* normal = line->normal(i);
            if (!isZero(normal)) continue;
            float sum[3] = {0, 0, 0};
            for (int k : {i == 0 ? i : i - 1, i == n - 1 ? i : i + 1}) {
                const float* other = line->normal(k);
                if (!isZero(other) && line->squaredDistance(i, k) < radiusSquared)
                    add3(sum, sum, other);
            }
            if (isZero(sum)) continue;
            normalize3(sum);
            copy3(normal, sum);
            filled = true;
        }
    }
}

bool LineNormalCopier::copyNormals(float halfWidth, float maxDistance) {
    if (!source_ || !target_ || !source_->hasLineDirection() || !source_->hasNormals())
        return false;
    target_->ensureNormals();
    const float* direction = target_->lineDirection();
    const float maxSquared = maxDistance * maxDistance;
    AlongWindow window;
    window.line = source_;
    for (int i = 0; i < target_->count(); ++i) {
        const float* p = target_->point(i);
        window.advance(direction, dot3(p, direction), halfWidth);
        int nearest = -1;
        float best = FLT_MAX;
        for (int k = window.lo; k < window.hi; ++k) {
            const float d = distanceSquared3(source_->point(k), p);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        // A target point with no source point in reach keeps the normal it had.
        if (nearest >= 0 && best <= maxSquared) copy3(target_->normal(i), source_->normal(nearest));
    }
    return true;
}

}  // namespace ScanHandler
