/*
 * Implements line geometry on six-vectors made of a direction part and a moment part. A general
 * complex is scaled to a unit direction by AffineHelical and reduced to its axis by AffineLine,
 * which drops the pitch. The measures between two lines build on reciprocalProduct and on the
 * cross product of the directions, so they rely on that scaling having been done first wherever a
 * true distance is wanted.
 */
#include "geometry/linear_complex.h"

#include <algorithm>
#include <cmath>

LinearComplex::LinearComplex(const NaxVector* direction, const NaxVector* moment)
    : d_(direction ? *direction : NaxVector()), m_(moment ? *moment : NaxVector()) {}

LinearComplex& LinearComplex::operator=(const LinearComplex& other) {
    if (this != &other) {
        d_ = other.d_;
        m_ = other.m_;
    }
    return *this;
}

bool LinearComplex::isNonZero(double eps) const {
    return normSquared() > eps * eps;
}

bool LinearComplex::hasAxis(double ratio) const {
    return !isTranslation(ratio);
}

bool LinearComplex::hasZeroPitch(double eps) const {
    // Compares without dividing by |d|^2. The floor keeps the right side positive for a zero
    // direction, which therefore passes for a positive eps.
    return std::fabs(dotProduct(d_, m_)) < eps * std::max(d_.lengthSquared(), kDirectionFloor);
}

bool LinearComplex::isRotation(double eps) const {
    return hasZeroPitch(eps);
}

bool LinearComplex::isTranslation(double ratio) const {
    return m_.lengthSquared() >= ratio * ratio * d_.lengthSquared();
}

NaxVector LinearComplex::unitMoment() const {
    const double length = m_.length();
    if (!(length > kEpsilon)) return NaxVector();
    return m_ * (1.0 / length);
}

double LinearComplex::reciprocalProduct(const LinearComplex& other) const {
    return dotProduct(d_, other.m_) + dotProduct(m_, other.d_);
}

// ---- AffineHelical -------------------------------------------------------------

AffineHelical::AffineHelical(const LinearComplex& k) {
    const double length = k.direction().length();
    // Written as a negated comparison so that a NaN length also leaves the zero six-vector.
    if (!(length >= kEpsilon)) return;
    const double inv = 1.0 / length;
    d_ = k.direction() * inv;
    m_ = k.momentPart() * inv;
}

AffineHelical& AffineHelical::operator=(const AffineHelical& other) {
    if (this != &other) {
        d_ = other.d_;
        m_ = other.m_;
    }
    return *this;
}

NaxVector AffineHelical::axisMoment() const {
    return m_ - d_ * dotProduct(d_, m_);
}

NaxVector AffineHelical::axisPoint() const {
    return d_.cross(m_);
}

double AffineHelical::pitch() const {
    return dotProduct(d_, m_);
}

double AffineHelical::lineDistance(const AffineHelical& line, double power) const {
    const double product = std::fabs(reciprocalProduct(line));
    if (power >= 1.0) return product;
    power = std::max(power, 0.0);
    const double s2 = d_.cross(line.d_).lengthSquared();
    // For nearly parallel directions both the product and s2 approach zero and their quotient
    // loses meaning. Unit lines exactly parallel and 5 apart give 5 at power 0 but 0 at power 0.5.
    if (s2 < line.d_.length() * d_.length() * kEpsilon) {
        const double delta = (axisPoint() - line.axisPoint()).length();
        return power > 0.0 ? delta * std::pow(s2, power) : delta;
    }
    // Take the z axis and a line through (2, 0, 0) tilted 30 degrees from it in the y-z plane: the
    // product is 1 and s2 is 0.25, so power 0.5 gives 1 / 0.5 = 2, their distance.
    return product / std::pow(s2, 1.0 - power);
}

double AffineHelical::signedSine(const AffineHelical& line, const NaxVector* reference) const {
    const double a = d_.lengthSquared() * line.d_.lengthSquared();
    if (a <= kEpsilon) return 0.0;
    const NaxVector w = d_.cross(line.d_);
    const double s = std::sqrt(w.lengthSquared() / a);
    const double side = reference ? dotProduct(w, *reference) : w.z;
    return side < 0.0 ? -s : s;
}

// ---- AffineLine ------------------------------------------------------------------

AffineLine::AffineLine(const NaxVector& direction, const NaxVector& point) {
    const double length = direction.length();
    if (!(length > kEpsilon)) return;
    d_ = direction * (1.0 / length);
    m_ = point.cross(d_);
}

AffineLine::AffineLine(const double* direction, const NaxVector& point)
    : AffineLine(NaxVector(direction[0], direction[1], direction[2]), point) {}

AffineLine::AffineLine(const NaxVector* direction, const NaxVector* point)
    : AffineLine(direction ? *direction : NaxVector(), point ? *point : NaxVector()) {}

AffineLine::AffineLine(const AffineHelical& h) {
    // The cast selects the scaling constructor; without it the copy constructor would keep the
    // length of d. With d = (0, 0, 2) and m = (4, 0, 6), scaling gives (0, 0, 1) and (2, 0, 3),
    // and removing the pitch 3 leaves the moment (2, 0, 0).
    const AffineHelical unit(static_cast<const LinearComplex&>(h));
    d_ = unit.direction();
    m_ = unit.AffineHelical::axisMoment();
}

AffineLine::AffineLine(const LinearComplex& k) {
    const AffineHelical unit(k);
    d_ = unit.direction();
    m_ = unit.momentPart();
}

AffineLine& AffineLine::operator=(const AffineLine& other) {
    if (this != &other) {
        d_ = other.d_;
        m_ = other.m_;
    }
    return *this;
}
