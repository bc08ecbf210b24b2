/*
 * Gathers the points of one line and keeps a plane through them, from which offset measures other
 * points in spacings. Each add updates the sum behind centroid and marks the plane stale. A refit
 * replaces the plane, with resetPlane as the fallback, and sets the support that decides whether
 * the next add refits again.
 */
#include "modifiers/grid_line.h"

#include <cmath>

#include "data/points/ireal_p_array.h"
#include "data/points/real_p_array_base_mask.h"
#include "geometry/plane_fit.h"

GridLine::GridLine(const IRealPArray* points, const NaxVector& indexDirection,
                   const NaxVector& otherDirection, double spacing)
    : points_(points),
      indexDirection_(indexDirection),
      otherDirection_(otherDirection),
      sum_(0.0, 0.0, 0.0),
      spacing_(spacing) {}

NaxVector GridLine::position(int point) const {
    NaxVector x(0.0, 0.0, 0.0);
    points_->get(point, x);
    return x;
}

void GridLine::add(int point, bool refitRequested) {
    members_.push(point);
    dirty_ = true;
    sum_ += position(point);
    // The support starts at 0, so the first test also keeps offset from being asked before a plane
    // is set.
    if (refitRequested && (support_ < 5.0 || offset(point) > 0.02)) refit();
}

NaxVector GridLine::centroid() const {
    const int n = members_.count();
    return n > 0 ? sum_ / static_cast<double>(n) : NaxVector(0.0, 0.0, 0.0);
}

void GridLine::resetPlane() {
    const NaxVector c = centroid();
    plane_ = Plane(indexDirection_, dotProduct(indexDirection_, c));
    support_ = 1.0;
}

double GridLine::offset(int point) const {
    return plane_.signedDistance(position(point)) / spacing_;
}

void GridLine::refit() {
    if (!dirty_) return;
    dirty_ = false;
    const int n = members_.count();
    if (n <= 2) {
        resetPlane();
        return;
    }
    const RealPArrayBaseMask<IterStack<int>> view(points_, &members_);
    Plane fitted = fitPlaneAllPoints(view);
    if (!fitted.isValid()) {
        resetPlane();
        return;
    }
    // A fitted normal may face either way. Turned along the index direction, a positive offset
    // means a higher index, which GridLineIndex::indexOf needs when it adds the offset to the
    // index.
    if (dotProduct(fitted.normal(), indexDirection_) < 0.0) fitted.flip();
    plane_ = fitted;

    // The chord: the two projected members farthest apart, found in one pass.
    const NaxVector c = centroid();
    NaxVector e1 = c;
    NaxVector e2 = c;
    for (int i = 1; i <= n; ++i) {
        const NaxVector y = plane_.project(position(members_[i]));
        const double span = (e1 - e2).lengthSquared();
        if ((y - e2).lengthSquared() > span)
            e1 = y;
        else if ((y - e1).lengthSquared() > span)
            e2 = y;
    }
    const NaxVector across = plane_.normal().cross((e1 - e2).normalized());
    double deviation = 0.0;
    for (int i = 1; i <= n; ++i)
        deviation += std::fabs(dotProduct(position(members_[i]) - c, across));
    // With spacing 2, a mean deviation of 0.1 gives 0.1 / 0.02 = 5, the support from which add
    // leaves small offsets alone.
    support_ = deviation / n / (spacing_ * 0.01);
    if (support_ < 1.0) resetPlane();
}
