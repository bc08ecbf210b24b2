/*
 * Builds small constructions on points from cross and dot products. The two centre functions move
 * the origin to their last point, turn equal distances into linear equations, solve them with
 * solveConditioned3 and shift the answer back. triangleNormalDirection and signedTetraVolume share
 * one orientation, (c - a) x (b - a), so reversing either product would put them at odds.
 */
#include "geometry/triangle_utils.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

int midpoint(const NaxVector& a, const NaxVector& b, NaxVector& out) {
    out = (a + b) / 2;
    return 1;
}

bool circumcenter(const NaxVector& a, const NaxVector& b, const NaxVector& c, NaxVector& out) {
    // Relative to the third point: 2u . x = |u|^2, 2v . x = |v|^2 and
    // n . x = 0 (in the plane), the normal row scaled to the size of u.
    NaxVector u = a - c, v = b - c;
    NaxVector n = u.cross(v);
    double lu = u.length();
    // When a equals c, the u row and the normal row are both zero, so the solver meets a zero
    // determinant and fails.
    double f = lu == 0.0 ? 0.0 : 1.0 / lu;
    NaxVector cx(2 * u.x, 2 * v.x, f * n.x);
    NaxVector cy(2 * u.y, 2 * v.y, f * n.y);
    NaxVector cz(2 * u.z, 2 * v.z, f * n.z);
    // Negated because the solver adds r on the left side. For a = (2, 0, 0), b = (0, 2, 0) and c =
    // 0 the solution is (1, 1, 0).
    NaxVector r(-u.lengthSquared(), -v.lengthSquared(), 0.0);
    NaxVector x;
    if (!solveConditioned3(cx, cy, cz, r, x)) return false;
    out = c + x;
    return true;
}

bool sphereCenter(const NaxVector& a, const NaxVector& b, const NaxVector& c, const NaxVector& d,
                  NaxVector& out) {
    // Subtracting the sphere equation at d from that at a cancels the squared radius and leaves
    // 2(a - d) . x = |a - d|^2.
    NaxVector ra = (a - d) * 2, rb = (b - d) * 2, rc = (c - d) * 2;
    NaxVector cx(ra.x, rb.x, rc.x), cy(ra.y, rb.y, rc.y), cz(ra.z, rb.z, rc.z);
    NaxVector r(-(a - d).lengthSquared(), -(b - d).lengthSquared(), -(c - d).lengthSquared());
    NaxVector x;
    if (!solveConditioned3(cx, cy, cz, r, x)) return false;
    out = d + x;
    return true;
}

bool solveConditioned3(const NaxVector& cx, const NaxVector& cy, const NaxVector& cz,
                       const NaxVector& r, NaxVector& x) {
    NaxVector yz = cy.cross(cz);
    double det = dotProduct(yz, cx);
    if (det == 0.0) return false;
    // Both sides grow with the cube of a uniform scale, so the verdict does not depend on the
    // units.
    if (0.005 * cx.maxAbsComponent() * cy.maxAbsComponent() * cz.maxAbsComponent() >=
        std::fabs(det))
        return false;
    x.set(-dotProduct(yz, r) / det, -dotProduct(r.cross(cz), cx) / det,
          -dotProduct(cy.cross(r), cx) / det);
    return true;
}

bool solve2x2(const double u[2], const double v[2], const double r[2], double out[2]) {
    double det = u[0] * v[1] - u[1] * v[0];
    if (det == 0.0) return false;
    double s = (-r[0] * v[1] + r[1] * v[0]) / det;
    double t = (-u[0] * r[1] + u[1] * r[0]) / det;
    out[0] = s;
    out[1] = t;
    return true;
}

NaxVector& triangleNormalDirection(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                                   NaxVector& out) {
    NaxVector e1 = b - a, e2 = a - c;
    double s = e1.maxAbsComponent();
    if (e2.maxAbsComponent() > s) s = e2.maxAbsComponent();
    e1 = e1 / s;
    e2 = e2 / s;
    out = e1.cross(e2);
    return out;
}

NaxVector& triangleNormal(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                          NaxVector& out) {
    triangleNormalDirection(a, b, c, out);
    return normalizeVector(out);
}

double signedTetraVolume(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                         const NaxVector& d) {
    // Positive when d lies on the side triangleNormal points to. For a = 0, b = (1, 0, 0), c = (0,
    // 1, 0) that side is -z, so d = (0, 0, 1) gives -1/6.
    return dotProduct((c - a).cross(b - a), d - a) / 6;
}

double tetraVolume(const NaxVector& a, const NaxVector& b, const NaxVector& c, const NaxVector& d) {
    return std::fabs(signedTetraVolume(a, b, c, d));
}

NaxVector& projectToTrianglePlane(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                                  const NaxVector& p, NaxVector& out) {
    NaxVector n = (b - a).cross(c - a);
    double k = dotProduct(p - a, n);
    // A degenerate triangle has n = 0 and so k = 0; dividing would give NaN.
    if (k == 0.0) {
        out = p;
    } else {
        out = p - n * (k / n.lengthSquared());
    }
    return out;
}

NaxVector* closestPointOnLine(const NaxVector& a, const NaxVector& b, const NaxVector& p,
                              NaxVector& out) {
    if (a == b) return nullptr;
    NaxVector ab = a - b;
    // t is 0 at b and 1 at a and is not clamped, so the foot may fall outside the segment.
    double t = dotProduct(p - b, ab) / ab.lengthSquared();
    out = b + ab * t;
    return &out;
}

double squaredDistanceToLine(const NaxVector& a, const NaxVector& b, const NaxVector& p) {
    if (a == b) return 0.0;
    // |(p - b) x (a - b)|^2 / |a - b|^2: never negative, unlike the
    // difference of two squared lengths.
    NaxVector ab = a - b;
    return (p - b).cross(ab).lengthSquared() / ab.lengthSquared();
}

double polarAngle(double x, double y) {
    double r = std::sqrt(x * x + y * y);
    if (r == 0.0) return 0.0;
    // acos covers [0, pi] only, so the lower half plane is reflected: (0, -1) gives 2 pi - pi/2.
    double t = std::acos(x / r);
    // A point just below the positive x axis has t == 0: its angle is 0, not
    // 2 pi, so that the result stays inside [0, 2 pi).
    return y / r < 0 && t > 0 ? kTwoPi - t : t;
}

double linearMap(double v, double a0, double a1, double b0, double b1) {
    return b0 + (v - a0) / (a1 - a0) * (b1 - b0);
}

int sortThree(int* a, int* b, int* c) {
    int swaps = 0;
    auto order = [&swaps](int* p, int* q) {
        if (*p > *q) {
            int t = *p;
            *p = *q;
            *q = t;
            ++swaps;
        }
    };
    order(a, b);
    order(b, c);
    // The second step may bring a smaller value into b: 3, 2, 1 becomes 2, 3, 1, then 2, 1, 3, and
    // needs this third one.
    order(a, b);
    return swaps;
}
