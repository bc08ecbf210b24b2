/*
 * Carries the vector's out-of-line arithmetic, normalisation, tolerance tests, and text and binary
 * input and output. Unit length is reached in two ways: normalize works from squares through
 * normalizedComponent and serves normalized, the perpendicular basis and the two isNot tests,
 * while normalizeVector multiplies by the reciprocal length and serves anyPerpendicular. The
 * projections and the basis check for degenerate input first, with conditions written so that NaN
 * fails them too.
 */
#include "geometry/nax_vector.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

namespace {

constexpr NaxVector kZeroVector(0.0, 0.0, 0.0);
constexpr NaxVector kUnitX(1.0, 0.0, 0.0);

// Projections onto directions whose squared length is at most 2^-52 are
// treated as projections onto nothing.
constexpr double kProjectionFloor = 2.220446049250313e-16;

// New magnitude of one component during normalisation, with the sign of its
// old value (NaN counts as negative).
double normalizedComponent(double old, double othersSquared, double lengthSquared) {
    double sign = old >= 0 ? 1.0 : -1.0;
    // For (3, 0, 4) the squared length is 25, so x becomes sqrt(1 - 16/25) = 0.6 and z becomes
    // sqrt(1 - 9/25) = 0.8. Rounding can push the share just below zero; the clamp below then
    // gives 0 instead of the NaN of a negative root.
    double share = 1.0 - othersSquared / lengthSquared;
    return sign * std::sqrt(share > 0.0 ? share : 0.0);
}

}  // namespace

const NaxVector* NaxVector::zero() {
    return &kZeroVector;
}
const NaxVector* NaxVector::unitX() {
    return &kUnitX;
}

bool NaxVector::lessThan(const NaxVector& b) const {
    if (x < b.x) return true;
    // x is not smaller here, so unequal means larger or NaN, and both answer false.
    if (x != b.x) return false;
    if (y < b.y) return true;
    if (y != b.y) return false;
    return z < b.z;
}

NaxVector& NaxVector::operator+=(const NaxVector& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
}

NaxVector& NaxVector::operator-=(const NaxVector& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
}

NaxVector& NaxVector::operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

NaxVector& NaxVector::divideBy(double s) {
    double f = s == 0.0 ? 0.0 : 1.0 / s;
    return *this *= f;
}

NaxVector& NaxVector::maxWith(const NaxVector& b) {
    if (b.x > x) x = b.x;
    if (b.y > y) y = b.y;
    if (b.z > z) z = b.z;
    return *this;
}

NaxVector& NaxVector::minWith(const NaxVector& b) {
    if (b.x < x) x = b.x;
    if (b.y < y) y = b.y;
    if (b.z < z) z = b.z;
    return *this;
}

double NaxVector::maxAbsComponent() const {
    double m = std::fabs(x);
    if (std::fabs(y) > m) m = std::fabs(y);
    if (std::fabs(z) > m) m = std::fabs(z);
    return m;
}

bool NaxVector::normalize() {
    // The squares are taken before any component is overwritten, since each new component needs
    // the old values of the other two. A component below about 1e-8 of the length is lost in the
    // sums: (1, 1e-9, 0) becomes (1, 0, 0).
    double xx = x * x, yy = y * y, zz = z * z;
    double l = xx + yy + zz;
    if (!(l > 0.0)) return false;
    x = normalizedComponent(x, yy + zz, l);
    y = normalizedComponent(y, xx + zz, l);
    z = normalizedComponent(z, xx + yy, l);
    return true;
}

NaxVector NaxVector::normalized() const {
    NaxVector v = *this;
    v.normalize();
    return v;
}

NaxVector NaxVector::projectedOnto(const NaxVector& d) const {
    double dd = dotProduct(d, d);
    // The floor corresponds to a length of d of about 1.5e-8. d need not be a unit vector: (3, 4,
    // 0) onto (2, 0, 0) gives 6 / 4 = 1.5 times d, which is (3, 0, 0).
    if (!(dd > kProjectionFloor)) return kZeroVector;
    return d * (dotProduct(*this, d) / dd);
}

NaxVector NaxVector::perpendicularPart(const NaxVector& d) const {
    double dd = dotProduct(d, d);
    if (!(dd > kProjectionFloor)) return *this;
    return *this - d * (dotProduct(*this, d) / dd);
}

bool NaxVector::perpendicularBasis(NaxVector& u, NaxVector& v) const {
    NaxVector p = *this;
    p.normalize();
    // A zero vector stays zero and a NaN one stays NaN: both are refused.
    if (!(p.length() >= 0.5)) return false;
    // A start axis nearly parallel to p would leave a tiny, imprecise cross product. With |p.x|
    // below 0.8 the product with the x axis is longer than 0.6; otherwise |p.y| is at most about
    // 0.6 and the y axis gives about 0.8 or more.
    NaxVector start = std::fabs(p.x) < 0.8 ? NaxVector(1, 0, 0) : NaxVector(0, 1, 0);
    // p = (0, 0, 1) gives v = (0, 1, 0) and u = (1, 0, 0). Working from the copy p lets u or v be
    // this vector itself.
    v = p.cross(start).normalized();
    u = v.cross(p).normalized();
    return true;
}

NaxVector NaxVector::anyPerpendicular() const {
    double m = maxAbsComponent();
    if (!(m > 0.0)) return kZeroVector;
    // Scale first so that tiny and huge inputs neither underflow nor overflow,
    // then cross with the axis along the smallest component.
    NaxVector s = *this / m;
    double ax = std::fabs(s.x), ay = std::fabs(s.y), az = std::fabs(s.z);
    // Ties favour x, then y: (1, 0, 0) takes the y axis and yields (0, 0, 1).
    NaxVector axis = (ax <= ay && ax <= az) ? NaxVector(1, 0, 0)
                     : (ay <= az)           ? NaxVector(0, 1, 0)
                                            : NaxVector(0, 0, 1);
    NaxVector p = s.cross(axis);
    normalizeVector(p);
    return p;
}

bool NaxVector::isShorterThan(double r) const {
    return r * r > lengthSquared();
}

bool NaxVector::isUnitWithin(double t) const {
    double l = length();
    return 1.0 - t <= l && l <= 1.0 + t;
}

bool NaxVector::isParallelWithin(const NaxVector& b, double k) const {
    double d = dotProduct(*this, b);
    // Tests cos^2 >= 1 - k^2 with the squared lengths multiplied over, so no root or division is
    // needed.
    return lengthSquared() * b.lengthSquared() * (1.0 - k * k) <= d * d;
}

bool NaxVector::isPerpendicularWithin(const NaxVector& b, double k) const {
    double d = dotProduct(*this, b);
    return lengthSquared() * b.lengthSquared() * k * k >= d * d;
}

bool NaxVector::isNotPerpendicular(NaxVector b, double k, double r) const {
    return std::fabs(dotProduct(normalized(), b.normalized())) > k || b.length() < r ||
           length() < r;
}

bool NaxVector::isNotParallel(NaxVector b, double k, double r) const {
    // k bounds 1 - cos here, not the sine as in isParallelWithin: k = 0.01 means about 8 degrees
    // here but about 0.6 degrees there.
    return std::fabs(dotProduct(normalized(), b.normalized())) < 1.0 - k || b.length() < r ||
           length() < r;
}

NaxVector& crossProduct(const NaxVector& a, const NaxVector& b, NaxVector& out) {
    out.setZero();
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
    return out;
}

double tripleProduct(const NaxVector& a, const NaxVector& b, const NaxVector& c) {
    return dotProduct(a.cross(b), c);
}

NaxVector& addVectors(const NaxVector& a, const NaxVector& b, NaxVector& out) {
    // The sums are evaluated before set stores anything, so out may be a or b, unlike in
    // crossProduct. The three functions that follow work the same way.
    out.set(a.x + b.x, a.y + b.y, a.z + b.z);
    return out;
}

NaxVector& subtractVectors(const NaxVector& a, const NaxVector& b, NaxVector& out) {
    out.set(a.x - b.x, a.y - b.y, a.z - b.z);
    return out;
}

NaxVector& scaleVector(double s, const NaxVector& v, NaxVector& out) {
    out.set(v.x * s, v.y * s, v.z * s);
    return out;
}

NaxVector& pointAlong(const NaxVector& p, const NaxVector& d, double t, NaxVector& out) {
    out.set(p.x + t * d.x, p.y + t * d.y, p.z + t * d.z);
    return out;
}

NaxVector& normalizeVector(NaxVector& v) {
    double l = v.length();
    // Small components survive this scaling: (1, 1e-9, 0) keeps its 1e-9, which normalize would
    // turn into 0.
    v *= l == 0.0 ? 1.0 : 1.0 / l;
    return v;
}

std::ostream& operator<<(std::ostream& out, const NaxVector& v) {
    return out << '(' << v.x << ',' << v.y << ',' << v.z << ')';
}

namespace {

// Reads one non-blank character and sets the fail state unless it is `want`.
bool expectDelimiter(std::istream& in, char want) {
    char c = 0;
    if (!(in >> c)) return false;
    if (c != want) {
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

}  // namespace

std::istream& operator>>(std::istream& in, NaxVector& v) {
    if (!expectDelimiter(in, '(')) return in;
    in >> v.x;
    if (!in.good() || !expectDelimiter(in, ',')) return in;
    in >> v.y;
    if (!in.good() || !expectDelimiter(in, ',')) return in;
    in >> v.z;
    if (!in.good()) return in;
    // A wrong closing bracket shows only in the stream's state; v already holds its three new
    // components.
    expectDelimiter(in, ')');
    return in;
}

bool NaxVector::write(BinOutput& out) const {
    const double v[3] = {x, y, z};
    return out.writeDoubles(v, 3);
}

bool NaxVector::read(BinInput& in) {
    double v[3] = {x, y, z};
    const bool ok = in.readDoubles(v, 3);
    set(v[0], v[1], v[2]);
    return ok;
}
