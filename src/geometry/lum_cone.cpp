/*
 * Measures points against a cone: distance, containment, membership of a tolerance band and
 * agreement of normals. The tests project the point onto the axis and use k_, the squared cosine
 * of the half-angle, to compare squared lengths without trigonometry. setTolerance derives the
 * band from apex, axis, length and k_, so the constructors call it last.
 */
#include "geometry/lum_cone.h"

#include <cmath>
#include <cstdio>

#include "geometry/lum_datum_axis.h"

LumCone::LumCone() {
    setTolerance(0.0);
}

// The two points must differ, because their distance divides the radius. Radius 3 at length 4
// gives slope 0.75 and k 0.64.
LumCone::LumCone(const NaxVector& apex, const NaxVector& baseCentre, double baseRadius, double band)
    : apex_(apex), baseRadius_(baseRadius) {
    const NaxVector d = baseCentre - apex;
    length_ = d.length();
    axis_ = d.normalized();
    slope_ = baseRadius / length_;
    k_ = 1.0 / (slope_ * slope_ + 1.0);
    setTolerance(band);
}

// The axis is taken as it comes, so it must already be a unit vector.
LumCone::LumCone(const ConeParams& params)
    : apex_(params.apex), axis_(params.axis), slope_(params.slope) {
    k_ = 1.0 / (slope_ * slope_ + 1.0);
    setTolerance(0.0);
}

double LumCone::squaredDistance(const NaxVector& p) const {
    const double m = dotProduct(p - apex_, axis_);
    if (slope_ > 50.0) return m * m;
    // For slope 0.75, a point 4 along the axis and 5 away from it lies 2 outside the surface
    // radially; 4 * 0.64 = 2.56 is the square of the true distance 1.6.
    const double d = (apex_ + axis_ * m - p).length() - slope_ * m;
    return d * d * k_;
}

bool LumCone::isInside(const NaxVector& p) const {
    const double m = dotProduct(p - apex_, axis_);
    // Squaring loses the sign of m, so m >= 0 is what keeps out the mirrored cone behind the apex.
    return m >= 0.0 && m <= length_ && (p - apex_).lengthSquared() * k_ <= m * m;
}

void LumCone::setTolerance(double band) {
    // Slope 0 (k = 1) would shift the apexes by band / 0: no band then.
    if (!(band > 0.0) || !(k_ < 1.0)) {
        hasBand_ = false;
        return;
    }
    // The root is the sine of the half-angle: with k = 0.64, a band of 0.3 shifts each apex by
    // 0.5.
    const double s = band / std::sqrt(1.0 - k_);
    forwardApex_ = apex_ + axis_ * s;
    backwardApex_ = apex_ - axis_ * s;
    bandedLength_ = s + length_;
    hasBand_ = true;
}

bool LumCone::isWithinTolerance(const NaxVector& p, bool checkExtent) const {
    if (!hasBand_) return false;
    const NaxVector e = p - backwardApex_;
    const double h = dotProduct(e, axis_);
    if (checkExtent && (h < 0.0 || h > bandedLength_)) return false;
    if (e.lengthSquared() * k_ > h * h) return false;
    const NaxVector g = p - forwardApex_;
    const double r = dotProduct(g, axis_);
    // Behind the forward apex a point cannot be in the inner cone, and the squared test alone
    // would miss that.
    return r < 0.0 || g.lengthSquared() * k_ > r * r;
}

void LumCone::removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                      const IRealPArray& normals) const {
    clearMisaligned(selection, points, normals, [this](const NaxVector& p) {
        const NaxVector d = p - apex_;
        const NaxVector radial = (d - axis_ * dotProduct(d, axis_)).normalized();
        // This is perpendicular to the generating line: its direction (slope, 1) in radial and
        // axial parts gives slope - slope = 0.
        return radial - axis_ * slope_;
    });
}

void LumCone::print() const {
    print(stdout);
}

void LumCone::print(std::FILE* out) const {
    std::fprintf(out, "\n\tCone\n");
    std::fprintf(out, "\t\t\tapex = [%lf, %lf, %lf]\n", apex_.x, apex_.y, apex_.z);
    std::fprintf(out, "\t\t\taxis = [%lf, %lf, %lf]\n", axis_.x, axis_.y, axis_.z);
    std::fprintf(out, "\t\t\taspect = %lf\n\n", slope_);
}

// The caller receives a newly allocated object, to which the cone keeps no pointer.
LumDatumAxis* LumCone::toDatum() const {
    return new LumDatumAxis(axis_ * length_, apex_);
}
