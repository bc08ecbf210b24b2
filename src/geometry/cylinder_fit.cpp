/*
 * Fits a circle to points projected onto the plane across a given axis, by linear least squares.
 * Both fits take the same path: axesAcross builds the plane's basis, one pass finds the centroid,
 * a second feeds CircleSums, and circleOf turns the solved unknowns back into a centre in space
 * and a radius. They differ in how points are read and in the solver, svdSolve for one and
 * solve3x3 for the other.
 */
#include "geometry/cylinder_fit.h"

#include "geometry/matrix4.h"
#include "geometry/point_walk.h"
#include "geometry/raw_svd.h"

#include <cmath>

// The divisions by f are why directions close to the x axis branch off first: there f tends to 0.
// For a = (0, 0, 1), f is 1 and cross is 0, giving u1 = (0, 1, 0) and u2 = (-1, 0, 0).
void axesAcross(const NaxVector& a, NaxVector& u1, NaxVector& u2) {
    const double f = a.y * a.y + a.z * a.z;
    if (f < 0.00001) {
        u1.set(0.0, 1.0, 0.0);
        u2.set(0.0, 0.0, 1.0);
        return;
    }
    const double cross = a.y * a.z * (a.x - 1.0) / f;
    u1.set(-a.y, (a.z * a.z + a.x * a.y * a.y) / f, cross);
    u2.set(-a.z, cross, (a.x * a.z * a.z + a.y * a.y) / f);
}

namespace {

// Sums of the plane coordinates (x, y) and r = x^2 + y^2 about the mean.
struct CircleSums {
    double xx = 0, xy = 0, x = 0, yy = 0, y = 0, xr = 0, yr = 0, r = 0;
    int n = 0;

    void add(const NaxVector& d, const NaxVector& u1, const NaxVector& u2) {
        const double px = dotProduct(d, u1);
        const double py = dotProduct(d, u2);
        const double pr = px * px + py * py;
        xx += px * px;
        xy += px * py;
        x += px;
        yy += py * py;
        y += py;
        xr += px * pr;
        yr += py * pr;
        r += pr;
        ++n;
    }
    // The normal equations A (cx, cy, k) = b of x^2 + y^2 = 2 cx x + 2 cy y - k.
    void system(double a[9], double b[3]) const {
        // Needs n > 0, which both callers ensure by returning early. Scaling both sides by 1/n
        // leaves the solution alone and keeps the coefficients from growing with the number of
        // points.
        const double inv = 1.0 / n;
        const double rows[9] = {2 * xx, 2 * xy, -x, 2 * xy, 2 * yy, -y, 2 * x, 2 * y, -double(n)};
        for (int i = 0; i < 9; ++i)
            a[i] = rows[i] * inv;
        b[0] = xr * inv;
        b[1] = yr * inv;
        b[2] = r * inv;
    }
};

CircleRecord circleOf(const NaxVector& mean, const NaxVector& axis, const NaxVector& u1,
                      const NaxVector& u2, const double* c) {
    CircleRecord out;
    out.center = mean + u1 * c[0] + u2 * c[1];
    out.normal = axis;
    // k equals cx^2 + cy^2 - radius^2, hence this form. The plane points (1, 0), (-1, 0), (0, 1),
    // (0, -1) give c = (0, 0, -1) and radius 1.
    out.radius = std::sqrt(c[0] * c[0] + c[1] * c[1] - c[2]);
    return out;
}

}  // namespace

CircleRecord fitCylinderWithAxis(const IRealPArray& points, const BitVector* selection,
                                 const NaxVector& axis) {
    CircleRecord out;
    NaxVector u1;
    NaxVector u2;
    axesAcross(axis, u1, u2);
    NaxVector sum;
    int n = 0;
    forEachPoint(points, selection, [&](int, const double* p) {
        sum += NaxVector(p[0], p[1], p[2]);
        ++n;
    });
    if (n == 0) return out;
    const NaxVector mean = sum * (1.0 / n);
    CircleSums sums;
    // Runs only once the mean is final, since the sums hold offsets from it.
    forEachPoint(points, selection, [&](int, const double* p) {
        sums.add(NaxVector(p[0], p[1], p[2]) - mean, u1, u2);
    });
    double a[9];
    double b[3];
    double c[3];
    sums.system(a, b);
    svdSolve(3, 3, a, b, c);
    return circleOf(mean, axis, u1, u2, c);
}

CircleRecord fitCylinderWithAxisToArray(const NaxVector* points, int count, const NaxVector& axis) {
    CircleRecord out;
    if (!points || count <= 0) return out;
    NaxVector u1;
    NaxVector u2;
    axesAcross(axis, u1, u2);
    NaxVector mean;
    for (int i = 0; i < count; ++i)
        mean += points[i];
    mean *= 1.0 / count;
    CircleSums sums;
    for (int i = 0; i < count; ++i)
        sums.add(points[i] - mean, u1, u2);
    double a[9];
    double b[3];
    sums.system(a, b);
    const NaxVector r0(a[0], a[1], a[2]);
    const NaxVector r1(a[3], a[4], a[5]);
    const NaxVector r2(a[6], a[7], a[8]);
    NaxVector c;
    if (!solve3x3(r0, r1, r2, NaxVector(b[0], b[1], b[2]), c)) return out;
    const double cs[3] = {c.x, c.y, c.z};
    return circleOf(mean, axis, u1, u2, cs);
}
