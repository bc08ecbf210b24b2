/*
 * Fits a sphere by linear least squares in three passes over the points. The first finds the mean
 * and the extent, the second sums the normal equations in centred and scaled coordinates, and the
 * third compares true distances from the fitted centre with the radius. The two public functions
 * differ only in how they walk the points and in the residual they accept. A walk must yield the
 * same points each time it is called.
 */
#include "geometry/sphere_fit.h"

#include <cmath>

#include "geometry/indexed_point_source.h"
#include "geometry/linear_solver.h"
#include "geometry/point_walk.h"

namespace {

// Limits on the mean squared residual in scaled units: 0.005 lets the root mean square reach about
// 0.07 of the largest offset from the mean, 0.0001 lets it reach 0.01.
constexpr double kAcceptance = 0.005;
constexpr double kIndexedAcceptance = 0.0001;

// The fit over any walk: walk(f) calls f(xyz) once per point.
template <class Walk>
SphereRecord fitSphereOver(Walk walk, double acceptance) {
    SphereRecord out;
    NaxVector sum;
    NaxVector low;
    NaxVector high;
    int n = 0;
    walk([&](const double* p) {
        const NaxVector v(p[0], p[1], p[2]);
        if (n == 0) {
            low = high = v;
        } else {
            low.minWith(v);
            high.maxWith(v);
        }
        sum += v;
        ++n;
    });
    if (n == 0) return out;
    const NaxVector mean = sum * (1.0 / n);
    const double reachHigh = (high - mean).maxAbsComponent();
    const double reachLow = (low - mean).maxAbsComponent();
    const double reach = reachHigh > reachLow ? reachHigh : reachLow;
    // Set early so that the returns below answer the mean with radius 0.
    out.center = mean;
    // All points at one position (the scale would be 1/0): no sphere.
    if (!(reach > 0.0) || !std::isfinite(reach)) return out;
    // The largest offset becomes 1: a reach of 5 gives f = 0.2.
    const double f = 1.0 / reach;

    // With c the centre and s3 = |c|^2 - radius^2, the sphere equation reads 2 q.c - s3 = |q|^2,
    // which is linear in its four unknowns. These sums form its normal equations.
    double xx = 0, xy = 0, xz = 0, yy = 0, yz = 0, zz = 0, x = 0, y = 0, z = 0;
    double xu = 0, yu = 0, zu = 0, u = 0;
    walk([&](const double* p) {
        const double qx = (p[0] - mean.x) * f;
        const double qy = (p[1] - mean.y) * f;
        const double qz = (p[2] - mean.z) * f;
        const double qu = qx * qx + qy * qy + qz * qz;
        xx += qx * qx;
        xy += qx * qy;
        xz += qx * qz;
        yy += qy * qy;
        yz += qy * qz;
        zz += qz * qz;
        x += qx;
        y += qy;
        z += qz;
        xu += qx * qu;
        yu += qy * qu;
        zu += qz * qu;
        u += qu;
    });
    const double inv = 1.0 / n;
    double a[16] = {2 * xx, 2 * xy, 2 * xz, -x, 2 * xy, 2 * yy, 2 * yz, -y,
                    2 * xz, 2 * yz, 2 * zz, -z, 2 * x,  2 * y,  2 * z,  -double(n)};
    for (double& e : a)
        e *= inv;
    Vector rhs(4);
    rhs[0] = xu * inv;
    rhs[1] = yu * inv;
    rhs[2] = zu * inv;
    rhs[3] = u * inv;
    LinearSolver solver(4, 4, a);
    const Vector s = solver.solve(rhs);
    if (s.dim() != 4) return out;
    const NaxVector centre = NaxVector(s[0], s[1], s[2]) * (1.0 / f) + mean;
    // A negative argument gives NaN, which the last test turns into radius 0 while the centre is
    // kept.
    const double radius = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2] - s[3]) / f;
    if (!isFinite(centre)) return out;
    out.center = centre;

    double e = 0.0;
    walk([&](const double* p) {
        const double r = (NaxVector(p[0], p[1], p[2]) - centre).length();
        const double d = (r - radius) * f;
        e += d * d;
    });
    e /= n;
    // NaN compares false either way: a radius or residual that is not a
    // number is rejected like one that is too large.
    out.radius = std::isfinite(radius) && e <= acceptance ? radius : 0.0;
    return out;
}

}  // namespace

SphereRecord fitSphere(const IRealPArray& points, const BitVector* selection) {
    return fitSphereOver(
        [&](auto f) { forEachPoint(points, selection, [&](int, const double* p) { f(p); }); },
        kAcceptance);
}

SphereRecord fitSphereIndexed(const IndexedPointSource& source, const BitVector& selection) {
    return fitSphereOver(
        [&](auto f) {
            double p[3];
            // The last index goes back in as the starting point, and a negative answer ends the
            // walk.
            for (int i = selection.nextSet(0); i >= 0; i = selection.nextSet(i)) {
                source.pointAt(i, p);
                f(p);
            }
        },
        kIndexedAcceptance);
}
