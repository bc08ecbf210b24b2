/*
 * Keeps a plane box as two corners, with emptiness encoded as min.x above max.x rather than in a
 * flag. The measuring methods test for that state first, because the raw differences of an empty
 * box are meaningless. Both isDisjoint and overlaps run intersect on a copy and judge what
 * remains, so they leave the box itself unchanged.
 */
#include "geometry/box2.h"

#include <cmath>
#include <ostream>

void Box2::setCorners(const Vector2& lo, const Vector2& hi) {
    min = lo;
    max = hi;
}

void Box2::getCorners(Vector2& lo, Vector2& hi) const {
    lo = min;
    hi = max;
}

void Box2::makeEmpty() {
    *this = Box2();
}

double Box2::width() const {
    return isEmpty() ? 0.0 : rawWidth();
}
double Box2::height() const {
    return isEmpty() ? 0.0 : rawHeight();
}
double Box2::area() const {
    return isEmpty() ? 0.0 : rawWidth() * rawHeight();
}

double Box2::maxSide() const {
    double w = width(), h = height();
    return w > h ? w : h;
}

double Box2::diagonal() const {
    double w = width(), h = height();
    return std::sqrt(w * w + h * h);
}

Vector2 Box2::center() const {
    return {rawCenterX(), rawCenterY()};
}

// The two tests per axis are independent, not else-if: the first point put into an empty box must
// set both min and max.
void Box2::extend(const Vector2& p) {
    if (p.x < min.x) min.x = p.x;
    if (p.x > max.x) max.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.y > max.y) max.y = p.y;
}

void Box2::extend(const Box2& b) {
    if (isEmpty()) {
        *this = b;
    } else if (!b.isEmpty()) {
        extend(b.min);
        extend(b.max);
    }
}

void Box2::intersect(const Box2& b) {
    if (isEmpty()) return;
    if (b.isEmpty()) {
        makeEmpty();
        return;
    }
    if (b.min.x > min.x) min.x = b.min.x;
    if (b.max.x < max.x) max.x = b.max.x;
    if (b.min.y > min.y) min.y = b.min.y;
    if (b.max.y < max.y) max.y = b.max.y;
    // isEmpty looks at x only, so a gap in y alone must be turned into the empty value here. The
    // strict comparison keeps touching boxes: x ranges 0..1 and 1..2 leave 1..1.
    if (max.x < min.x || max.y < min.y) makeEmpty();
}

bool Box2::isDisjoint(const Box2& b) const {
    Box2 c = *this;
    c.intersect(b);
    return c.isEmpty();
}

bool Box2::overlaps(const Box2& b) const {
    Box2 c = *this;
    c.intersect(b);
    return !c.isEmpty() && c.rawWidth() * c.rawHeight() > 0;
}

void Box2::scale(double f, bool aboutCenter) {
    if (isEmpty()) return;
    Vector2 m = center();
    if (aboutCenter) {
        min -= m;
        max -= m;
    }
    min *= f;
    max *= f;
    // Example: x from 1 to 3 scaled by -2 gives min -2 and max -6, which would read as empty; the
    // exchange restores -6 to -2.
    if (f < 0) min.swap(max);
    if (aboutCenter) {
        min += m;
        max += m;
    }
}

void Box2::inflate(double d) {
    if (isEmpty()) return;
    min.x -= d;
    min.y -= d;
    max.x += d;
    max.y += d;
}

std::ostream& operator<<(std::ostream& out, const Box2& box) {
    return out << '(' << box.min << ' ' << box.max << ") ";
}
