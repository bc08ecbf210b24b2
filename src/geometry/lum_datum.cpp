/*
 * Measures distances and angles between planes, lines and points, and supplies the default
 * clone-based operations of the datums. Each family's distance uses the type number of the other
 * datum to pick a cast and a free helper function. Pairs that a line or point cannot measure
 * itself are handed to the other datum with the roles swapped. The type number must therefore
 * match the real class.
 */
#include "geometry/lum_datum.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>

namespace {

// A plane with unit normal: the normal and the offset divided by the
// normal's length (left as they are for a zero normal).
struct UnitPlane {
    NaxVector n;
    double d;
};

UnitPlane unitPlane(const Plane& plane) {
    const NaxVector n = plane.normal();
    const double length = n.length();
    // The negated test also catches a NaN length. Normal (0, 0, 2) with offset 6 becomes (0, 0, 1)
    // with offset 3.
    if (!(length > 0.0)) return {n, plane.d};
    return {n * (1.0 / length), plane.d / length};
}

double planeToPlane(const UnitPlane& a, const UnitPlane& b, double* angle) {
    const double c = dotProduct(a.n, b.n);
    // Rounding can push |c| of two unit normals just above 1, where acos would give NaN.
    if (angle) *angle = std::fabs(c) < 1.0 ? std::acos(std::fabs(c)) : 0.0;
    // Opposite normals need the sum: n . x = 2 and -n . x = -5 are the planes at 2 and 5, and |-5
    // + 2| = 3.
    return c >= 0.0 ? std::fabs(b.d - a.d) : std::fabs(b.d + a.d);
}

double planeToLine(const UnitPlane& plane, const NaxVector& p, const NaxVector& direction,
                   double* angle) {
    const double cs = std::fabs(dotProduct(plane.n, normalizeInto(direction)));
    if (cs >= 1.0) {
        if (angle) *angle = std::numbers::pi / 2;
        return 0.0;
    }
    const double a = std::asin(cs);
    if (angle) *angle = a;
    // The comparison is exact, so even a tiny slope counts as crossing and gives 0. Only a line
    // with angle exactly 0 reaches the signed distance below.
    if (a != 0.0) return 0.0;
    return dotProduct(plane.n, p) - plane.d;
}

double lineToLine(const NaxVector& p1, const NaxVector& d1, const NaxVector& p2,
                  const NaxVector& d2, double* angle) {
    const NaxVector u1 = normalizeInto(d1);
    const NaxVector u2 = normalizeInto(d2);
    NaxVector w = u1.cross(u2);
    // The length is the sine of the angle and has to be taken before normalize changes w.
    const double s = w.length();
    if (angle) *angle = s >= 1.0 ? std::numbers::pi / 2 : std::asin(s);
    // For the x axis and a line along y through (0, 0, 3), w is z and the result is 3. Parallel
    // lines have no such w and use the cross product with u1 instead.
    if (w.normalize()) return std::fabs(dotProduct(p1 - p2, w));
    return (p1 - p2).cross(u1).length();
}

double lineToPoint(const NaxVector& p, const NaxVector& direction, const NaxVector& q) {
    return (p - q).cross(normalizeInto(direction)).length();
}

}  // namespace

bool isPlaneDatum(int type) {
    return type == LumDatum::kPlane;
}

bool isLineDatum(int type) {
    return type == LumDatum::kAxis || type == LumDatum::kLineTarget;
}

bool isPointDatum(int type) {
    return type == LumDatum::kPoint || type == LumDatum::kPointTarget;
}

LumDatum* LumDatum::transformed(const Matrix4& m) const {
    LumDatum* copy = clone();
    if (copy) copy->transform(m);
    return copy;
}

LumDatum* LumDatum::simpleDatum() const {
    return clone();
}

void LumDatum::dump() const {
    print(std::cout);
}

double LumDatumPlaneBase::distance(const LumDatum& other, double* angle) const {
    if (angle) *angle = 0.0;
    const int t = other.type();
    // Rejected before any cast, so that only types with a point, line or plane interface go on.
    if (t == kNone || t > kLineTarget) return HUGE_VAL;
    const UnitPlane self = unitPlane(plane());
    if (isPlaneDatum(t))
        return planeToPlane(self, unitPlane(static_cast<const LumDatumPlaneBase&>(other).plane()),
                            angle);
    if (isPointDatum(t)) {
        const NaxVector q = static_cast<const LumDatumPointBase&>(other).position();
        return dotProduct(self.n, q) - self.d;
    }
    // With planes and points handled, an axis or a line target is what remains of types 1 to 5.
    const auto& line = static_cast<const LumDatumLineBase&>(other);
    return planeToLine(self, line.point(), line.direction(), angle);
}

double LumDatumLineBase::distance(const LumDatum& other, double* angle) const {
    if (angle) *angle = 0.0;
    const int t = other.type();
    if (t == kNone) return HUGE_VAL;
    if (isLineDatum(t)) {
        const auto& line = static_cast<const LumDatumLineBase&>(other);
        return lineToLine(point(), direction(), line.point(), line.direction(), angle);
    }
    if (isPointDatum(t))
        return lineToPoint(point(), direction(),
                           static_cast<const LumDatumPointBase&>(other).position());
    // A plane measures lines itself, so this call does not come back here.
    return other.distance(*this, angle);
}

double LumDatumPointBase::distance(const LumDatum& other, double* angle) const {
    if (angle) *angle = 0.0;
    const int t = other.type();
    if (t == kNone) return HUGE_VAL;
    if (isPointDatum(t))
        return (position() - static_cast<const LumDatumPointBase&>(other).position()).length();
    // Lines and planes both handle points directly, which ends the swap after one step.
    return other.distance(*this, angle);
}

// ---- helpers ----------------------------------------------------------------------------

int dominantAxis(const NaxVector& v) {
    const double x = std::fabs(v.x);
    const double y = std::fabs(v.y);
    const double z = std::fabs(v.z);
    if (x > y && x > z) return 0;
    // Ties go to the later axis: (1, 1, 0) gives 1 and (1, 1, 1) gives 2.
    return z < y ? 1 : 2;
}

NaxVector normalizeInto(const NaxVector& v) {
    const double length = v.length();
    return length == 0.0 ? v : v * (1.0 / length);
}

double angleBetweenUnit(const NaxVector& a, const NaxVector& b) {
    // Without the clamp, a dot product rounded just past 1 would make acos return NaN.
    return std::acos(std::clamp(dotProduct(a, b), -1.0, 1.0));
}

double angleBetween(const NaxVector& a, const NaxVector& b) {
    // A zero vector stays zero, so its dot product is 0 and the angle comes out as pi / 2.
    return angleBetweenUnit(normalizeInto(a), normalizeInto(b));
}

double maxComponent(const NaxVector& v) {
    // Signs count here, unlike in dominantAxis: (-5, 1, 2) gives 2.
    return std::max(v.x, std::max(v.y, v.z));
}
