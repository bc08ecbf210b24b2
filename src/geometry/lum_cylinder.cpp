/*
 * Models a cylinder by a start point, an axis and a radius, and answers distance, containment and
 * tolerance-band queries. The point queries first find a, the position of p along the axis from
 * start_, and then work with what remains across the axis. setTolerance must have stored a band
 * before isWithinTolerance can accept a point.
 */
#include "geometry/lum_cylinder.h"

#include <cmath>
#include <cstdio>

#include "geometry/lum_datum_axis.h"

LumCylinder::LumCylinder(const CircleRecord& record)
    : axis_(record.normal),
      length_(record.normal.length()),
      radius_(record.radius),
      radius2_(record.radius * record.radius) {
    end_ = record.center + axis_ * 0.5;
    start_ = end_ - axis_;
}

LumCylinder::LumCylinder(const NaxVector& start, const NaxVector& end, double radius, double band)
    : start_(start), end_(end), radius_(radius), radius2_(radius * radius) {
    const NaxVector d = end - start;
    length_ = d.length();
    // Coincident end points keep a zero axis instead of dividing by zero.
    axis_ = length_ > 0.0 ? d * (1.0 / length_) : d;
    setTolerance(band);
}

double LumCylinder::squaredDistance(const NaxVector& p) const {
    const double a = dotProduct(p - start_, axis_);
    // With start at the origin, axis z and radius 2, p = (5, 0, 7) gives a = 7 and d = 5 - 2 = 3,
    // so 9.
    const double d = (start_ + axis_ * a - p).length() - radius_;
    return d * d;
}

bool LumCylinder::isInside(const NaxVector& p) const {
    const double a = dotProduct(p - start_, axis_);
    return a >= 0.0 && a <= length_ && (p - start_).lengthSquared() <= a * a + radius2_;
}

void LumCylinder::setTolerance(double band) {
    hasBand_ = radialBand(radius_, band, inner2_, outer2_);
}

bool LumCylinder::isWithinTolerance(const NaxVector& p, bool checkExtent) const {
    if (!hasBand_) return false;
    const double a = dotProduct(p - start_, axis_);
    if (checkExtent && (a < 0.0 || a > length_)) return false;
    // Pythagoras gives the squared distance from the axis without a root, ready for the squared
    // limits.
    const double r2 = (p - start_).lengthSquared() - a * a;
    return inner2_ <= r2 && r2 <= outer2_;
}

void LumCylinder::removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                          const IRealPArray& normals) const {
    clearMisaligned(selection, points, normals, [this](const NaxVector& p) {
        const NaxVector d = p - start_;
        // Removing the axial part leaves the radial vector, which is not normalised here.
        return d - axis_ * dotProduct(d, axis_);
    });
}

void LumCylinder::print() const {
    print(stdout);
}

void LumCylinder::print(std::FILE* out) const {
    std::fprintf(out, "\n\tCylinder\n");
    std::fprintf(out, "\t\t\taxis = [%lf, %lf, %lf]\n", axis_.x, axis_.y, axis_.z);
    std::fprintf(out, "\t\t\tradius = %lf\n\n", radius_);
}

LumDatumAxis* LumCylinder::toDatum() const {
    return new LumDatumAxis(end_ - start_, start_);
}
