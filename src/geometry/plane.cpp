/*
 * Builds planes, intersects them with segments, lines, other planes and boxes, maps them through
 * matrices, and prints and stores them. Most of the geometry rests on signedDistance and normal,
 * which use the stored values as they are, so distances are true lengths only for a unit normal.
 * The constructors that take points normalise, but set does not. One vector test that needs the
 * plane's normal is defined here as well.
 */
#include "geometry/plane.h"

#include <cmath>
#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/box3.h"
#include "geometry/matrix4.h"

Plane::Plane(const NaxVector& n, const NaxVector& p) {
    NaxVector u = n.normalized();
    set(u.x, u.y, u.z, dotProduct(u, p));
}

Plane::Plane(const NaxVector& p1, const NaxVector& p2, const NaxVector& p3) {
    // The order of the points sets the side: (0, 0, 5), (1, 0, 5), (0, 1, 5) give normal (0, 0, 1)
    // and d = 5, and swapping the last two negates both.
    NaxVector u = (p2 - p1).cross(p3 - p1).normalized();
    set(u.x, u.y, u.z, dotProduct(u, p2));
}

void Plane::set(double na, double nb, double nc, double nd) {
    a = na;
    b = nb;
    c = nc;
    d = nd;
}

NaxVector Plane::project(const NaxVector& p) const {
    return p - normal() * signedDistance(p);
}

void Plane::flip() {
    set(-a, -b, -c, -d);
}

bool Plane::isValid() const {
    if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) return false;
    return !(a == 0.0 && b == 0.0 && c == 0.0);
}

bool Plane::intersectSegment(const NaxVector& e1, const NaxVector& e2, NaxVector* point, double* t,
                             bool crossingOnly) const {
    double s1 = signedDistance(e1), s2 = signedDistance(e2);
    if (crossingOnly) {
        if ((s1 < 0) == (s2 < 0)) return false;
    } else if (s1 == s2) {
        return false;
    }
    // The distances differ here on both paths, so the divisor is not zero. With s1 = 3 and s2 =
    // -1, u = -1 / -4 = 0.25, a quarter of the way from e2 to e1. Without crossingOnly, u may fall
    // outside 0 to 1.
    double u = s2 / (s2 - s1);
    if (t) *t = u;
    if (point) *point = e2 * (1.0 - u) + e1 * u;
    return true;
}

bool Plane::intersectLine(const NaxVector& p, const NaxVector& v, NaxVector& q) const {
    NaxVector dir = v;
    dir.normalize();
    double g = dotProduct(normal(), dir);
    // A zero v stays zero through normalize, so g is 0 and it is refused here too.
    if (std::fabs(g) < 1e-10) return false;
    double t = (d - dotProduct(normal(), p)) / g;
    q = p + dir * t;
    return true;
}

bool Plane::intersect(const Plane& other, NaxVector& point, NaxVector& direction) const {
    NaxVector n = normal(), n2 = other.normal();
    direction = n.cross(n2).normalized();
    if (direction.length() < 0.5) return false;
    double k = dotProduct(n, n2);
    double nn = n.lengthSquared(), nn2 = n2.lengthSquared();
    // The point is sought as a combination of both normals, and det is minus the squared length of
    // their cross product. For x = 2 and y = 3, k = 0 and det = -1, which gives (2, 3, 0). Neither
    // normal has to be a unit vector.
    double det = k * k - nn * nn2;
    if (det == 0.0) return false;
    point = n2 * ((k * d - nn * other.d) / det) + n * ((k * other.d - nn2 * d) / det);
    return true;
}

bool Plane::intersectsBox(const Box3& box) const {
    // The corners of the empty box lie at +-3.4e38 and would straddle almost
    // any plane; an empty box meets nothing.
    if (box.isEmpty()) return false;
    NaxVector corners[8];
    box.corners(corners);
    bool below = false, above = false;
    // Signed distance is linear, so its extremes over the box lie at corners and testing these
    // eight is enough.
    for (const NaxVector& p : corners) {
        double s = signedDistance(p);
        if (s <= 0) below = true;
        if (s >= 0) above = true;
    }
    return below && above;
}

bool Plane::rectangleOverBox(const Box3& box, NaxVector r[4]) const {
    if (box.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            r[i].setZero();
        return false;
    }
    NaxVector corners[8];
    box.corners(corners);
    NaxVector n = normal(), u, v;
    // The axes are written only for a nonzero normal, so the plane must be valid here.
    n.perpendicularBasis(u, v);
    Matrix4 toWorld(u, v, n, project(NaxVector()));
    Matrix4 toPlane = toWorld.inverse();
    const double big = 1.7976931348623157e308;
    double xmin = big, ymin = big, xmax = -big, ymax = -big;
    for (const NaxVector& p : corners) {
        // Only x and y of q are used; dropping z projects the corner along the normal.
        NaxVector q = toPlane.transformPoint(p);
        if (q.x < xmin) xmin = q.x;
        if (q.x > xmax) xmax = q.x;
        if (q.y < ymin) ymin = q.y;
        if (q.y > ymax) ymax = q.y;
    }
    r[0] = toWorld.transformPoint(NaxVector(xmin, ymin, 0));
    r[1] = toWorld.transformPoint(NaxVector(xmin, ymax, 0));
    r[2] = toWorld.transformPoint(NaxVector(xmax, ymin, 0));
    r[3] = toWorld.transformPoint(NaxVector(xmax, ymax, 0));
    return true;
}

void Plane::transform(const Matrix4& m) {
    if (!isValid()) return;
    Double4 h;
    // The plane is written as n . p - d = 0, hence -d, and such coefficients transform by the
    // inverse transpose. Doubling all coordinates turns (0, 0, 1, -5) into (0, 0, 0.5, -5);
    // scaling by f = 2 restores the unit normal and gives d = 10. m must be invertible.
    h.set(a, b, c, -d);
    Double4 r = m.inverse().transposed().transformHomogeneous(h);
    double f = 1.0 / std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    set(f * r[0], f * r[1], f * r[2], -f * r[3]);
}

bool NaxVector::isNotParallelTo(const Plane& plane, double t) const {
    // g is 0 when the vector lies in the plane. t is compared with a square, so for unit vectors
    // 0.01 means a sine of 0.1.
    double g = dotProduct(plane.normal(), *this);
    return g * g > t;
}

std::ostream& operator<<(std::ostream& out, const Plane& plane) {
    return out << '(' << plane.a << ' ' << plane.b << ' ' << plane.c << " : " << plane.d << ") ";
}

bool Plane::write(BinOutput& out) const {
    bool ok = out.writeDoubles(&a, 1);
    // The call stands before `&& ok` so that it runs even after an earlier failure.
    ok = out.writeDoubles(&b, 1) && ok;
    ok = out.writeDoubles(&c, 1) && ok;
    ok = out.writeDoubles(&d, 1) && ok;
    return ok && out.isGood();
}

namespace {

// One double into a temporary that starts at 0, so a short read stores 0.
bool readPlaneValue(BinInput& in, double& value) {
    double v = 0.0;
    const bool ok = in.readDoubles(&v, 1);
    value = v;
    return ok;
}

}  // namespace

bool Plane::read(BinInput& in) {
    // The stream's good state alone stays true at the end of the data, so
    // each read's own answer decides.
    bool ok = readPlaneValue(in, a);
    // Reading goes on after a failure, so all four fields are assigned and no old value remains
    // among new ones.
    ok = readPlaneValue(in, b) && ok;
    ok = readPlaneValue(in, c) && ok;
    ok = readPlaneValue(in, d) && ok;
    return ok && in.isGood();
}
