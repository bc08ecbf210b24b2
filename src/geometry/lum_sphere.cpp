/*
 * Fits and tests spheres through one equation that also covers planes. The constructors either
 * take a centre and radius or collect four linear conditions for fromRows, which solves them for
 * w, q and f. After that w_ decides which formula squaredDistance, pairProduct and toDatum use.
 * isInside and classify turn the point into a sphere of radius 0 and read the sign of pairProduct.
 */
#include "geometry/lum_sphere.h"

#include <cmath>
#include <cstdio>

#include "geometry/linear_solver.h"
#include "geometry/lum_datum_point.h"

LumSphere::LumSphere(const SphereRecord& record)
    : center_(record.center),
      radius_(record.radius),
      radius2_(record.radius * record.radius),
      q_(record.center),
      f_(record.center.lengthSquared() - record.radius * record.radius) {}

LumSphere::LumSphere(const NaxVector& centre, double radius, double band)
    : LumSphere(SphereRecord{centre, radius}) {
    setTolerance(band);
}

LumSphere::LumSphere(const NaxVector points[4], double band) {
    double rows[20];
    for (int i = 0; i < 4; ++i) {
        const NaxVector& p = points[i];
        // This row times (w, q, f) is the sphere equation at p, so a zero product puts p on the
        // surface.
        const double row[5] = {p.lengthSquared(), -2.0 * p.x, -2.0 * p.y, -2.0 * p.z, 1.0};
        for (int k = 0; k < 5; ++k)
            rows[5 * i + k] = row[k];
    }
    fromRows(rows);
    // Must follow fromRows, because the band is computed from radius_.
    setTolerance(band);
}

LumSphere::LumSphere(const LumSphere* spheres[4]) {
    double rows[20];
    for (int i = 0; i < 4; ++i) {
        const LumSphere& s = *spheres[i];
        // Here the same product is the pair product with s, so a zero means orthogonal.
        const double row[5] = {s.f_, -2.0 * s.q_.x, -2.0 * s.q_.y, -2.0 * s.q_.z, s.w_};
        for (int k = 0; k < 5; ++k)
            rows[5 * i + k] = row[k];
    }
    fromRows(rows);
}

LumSphere LumSphere::pointSphere(const NaxVector& p) {
    return LumSphere(SphereRecord{p, 0.0});
}

void LumSphere::fromRows(const double rows[20]) {
    // The null vector of a rank-4 system of 4 x 5: the right singular vector
    // of the fifth (zero) singular value, the last row of matrixV.
    LinearSolver solver(4, 5, rows);
    const Matrix v = solver.matrixV();
    const double w = v[4][0];
    const NaxVector q(v[4][1], v[4][2], v[4][3]);
    const double f = v[4][4];
    if (w * w > 1e-11) {
        // The null vector has no fixed scale or sign; dividing by w settles both.
        w_ = 1.0;
        q_ = q * (1.0 / w);
        f_ = f / w;
        center_ = q_;
        // Solves f = |q|^2 - radius^2 for the radius: centre (1, 0, 0) with f = -3 gives 1 + 3 =
        // 4, so radius 2.
        radius2_ = q_.lengthSquared() - f_;
        radius_ = std::sqrt(radius2_);
        return;
    }
    // Coplanar points: the plane q . x = f / 2, with a unit q.
    const double sign = w < 0.0 ? -1.0 : 1.0;
    const double length = q.length();
    w_ = 0.0;
    q_ = q * (sign / length);
    f_ = sign * f / length;
}

double LumSphere::squaredDistance(const NaxVector& p) const {
    if (w_ != 0.0) {
        const double d = (p - center_).length() - radius_;
        return d * d;
    }
    // With q = (0, 0, 1) and f = 6 the plane is z = 3; a point at z = 5 gives -4 and the result
    // 16.
    const double d = f_ - 2.0 * dotProduct(q_, p);
    return d * d;
}

bool LumSphere::isInside(const NaxVector& p) const {
    return pairProduct(pointSphere(p)) < 0.0;
}

void LumSphere::setTolerance(double band) {
    // When there is no band the old inner2_ and outer2_ remain, so they count only while hasBand_
    // is true.
    hasBand_ = radialBand(radius_, band, inner2_, outer2_);
}

bool LumSphere::isWithinTolerance(const NaxVector& p, bool) const {
    if (!hasBand_) return false;
    const double d2 = (p - center_).lengthSquared();
    return inner2_ <= d2 && d2 <= outer2_;
}

void LumSphere::removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                        const IRealPArray& normals) const {
    clearMisaligned(selection, points, normals, [this](const NaxVector& p) { return p - center_; });
}

void LumSphere::print() const {
    print(stdout);
}

void LumSphere::print(std::FILE* out) const {
    std::fprintf(out, "\n\tSphere\n");
    std::fprintf(out, "\t\t\tcenter = [%lf, %lf, %lf]\n", center_.x, center_.y, center_.z);
    std::fprintf(out, "\t\t\tradius = %lf\n\n", radius_);
}

double LumSphere::pairProduct(const LumSphere& b) const {
    if (w_ * b.w_ == 0.0) return w_ * b.f_ - 2.0 * dotProduct(q_, b.q_) + b.w_ * f_;
    return (q_ - b.q_).lengthSquared() - radius2_ - b.radius2_;
}

int LumSphere::classify(const NaxVector& p, double t) const {
    // For radius 5, a point 6 from the centre gives 36 - 25 = 11: class 0 when t is 4, class 2
    // when t is 11. A point on the surface gives 0 and also falls in class 2 for t >= 0.
    const double a = pairProduct(pointSphere(p));
    if (a >= 0.0) return a > t ? 0 : 2;
    return a < -t ? 1 : 3;
}

LumDatumPoint* LumSphere::toDatum() const {
    const NaxVector at = w_ != 0.0 ? center_ : NaxVector();
    return new LumDatumPoint(at.x, at.y, at.z);
}
