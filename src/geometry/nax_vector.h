#pragma once
// NaxVector: the three-vector of doubles used for every point, normal and
// direction. A plain value (x, y, z and nothing else), so arrays of vectors
// are contiguous double triples.
//
// Normalisation recomputes each component from the other two rather than
// dividing by the length, and leaves a zero vector as it is. Degenerate cases
// have fixed tolerances: 2^-52 for projections, 0.5 and 0.8 in the
// perpendicular basis.

#include <cmath>
#include <iosfwd>

class BinInput;
class BinOutput;
class Plane;

class NaxVector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr NaxVector() = default;
    constexpr NaxVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    constexpr NaxVector(const NaxVector& other) = default;
    NaxVector& operator=(const NaxVector& other) = default;

    // The shared constant vectors (0, 0, 0) and (1, 0, 0), never written.
    static const NaxVector* zero();
    static const NaxVector* unitX();

    void set(double ax, double ay, double az) {
        x = ax;
        y = ay;
        z = az;
    }
    // Sets all three components to 0.
    void setZero() { x = y = z = 0.0; }
    NaxVector copy() const { return *this; }
    bool copyTo(NaxVector& out) const {
        out = *this;
        return true;
    }

    // Component i: 0 is x, 1 is y, anything else z (callers pass 0, 1 or 2).
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    // Exact comparisons.
    bool operator==(const NaxVector& b) const { return x == b.x && y == b.y && z == b.z; }
    bool operator!=(const NaxVector& b) const { return x != b.x || y != b.y || z != b.z; }
    // Lexicographic order on (x, y, z).
    bool lessThan(const NaxVector& b) const;

    NaxVector operator+(const NaxVector& b) const { return {x + b.x, y + b.y, z + b.z}; }
    NaxVector operator-(const NaxVector& b) const { return {x - b.x, y - b.y, z - b.z}; }
    NaxVector& operator+=(const NaxVector& b);
    NaxVector& operator-=(const NaxVector& b);
    NaxVector operator*(double s) const { return {x * s, y * s, z * s}; }
    NaxVector& operator*=(double s);
    // Three divisions, no guard: s = 0 gives infinities or NaN.
    NaxVector operator/(double s) const { return {x / s, y / s, z / s}; }
    // In place: multiplies by 1/s, or by 0 when s == 0.
    NaxVector& divideBy(double s);
    NaxVector negated() const { return {-x, -y, -z}; }
    // Each component raised (lowered) to b's where b's is larger (smaller).
    NaxVector& maxWith(const NaxVector& b);
    NaxVector& minWith(const NaxVector& b);

    double dot(double bx, double by, double bz) const { return x * bx + y * by + z * bz; }
    NaxVector cross(const NaxVector& b) const {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    double lengthSquared() const { return x * x + y * y + z * z; }
    double length() const { return std::sqrt(lengthSquared()); }
    double maxAbsComponent() const;

    // Scales to unit length, each component recomputed from the other two;
    // false and unchanged when the squared length is not > 0 (zero or NaN).
    bool normalize();
    // A copy passed through normalize (a zero vector comes back as itself).
    NaxVector normalized() const;
    // ((this . d) / (d . d)) d, or (0, 0, 0) when d . d <= 2^-52.
    NaxVector projectedOnto(const NaxVector& d) const;
    // this minus its projection onto d, or this when d . d <= 2^-52.
    NaxVector perpendicularPart(const NaxVector& d) const;
    // Two unit vectors u, v with (u, v, this) right-handed; false (u and v not
    // written) for a zero or NaN vector.
    bool perpendicularBasis(NaxVector& u, NaxVector& v) const;
    // Some unit vector perpendicular to this one; (0, 0, 0) for a zero vector.
    NaxVector anyPerpendicular() const;

    // r^2 > |this|^2.
    bool isShorterThan(double r) const;
    // 1 - t <= |this| <= 1 + t.
    bool isUnitWithin(double t) const;
    // |sin| of the angle to b at most k (antiparallel counts); true when
    // either vector is zero.
    bool isParallelWithin(const NaxVector& b, double k) const;
    // |cos| of the angle to b at most k; true when either vector is zero.
    bool isPerpendicularWithin(const NaxVector& b, double k) const;
    // |a^ . b^| > k, or either vector shorter than r.
    bool isNotPerpendicular(NaxVector b, double k, double r) const;
    // |a^ . b^| < 1 - k, or either vector shorter than r.
    bool isNotParallel(NaxVector b, double k, double r) const;
    // (n . this)^2 > t with the plane's normal n as stored (plane.cpp).
    bool isNotParallelTo(const Plane& plane, double t) const;

    // x, y, z as three big-endian doubles (24 bytes) in one call; the
    // stream's answer. Components read before a short read stay written.
    bool write(BinOutput& out) const;
    bool read(BinInput& in);
};

static_assert(sizeof(NaxVector) == 3 * sizeof(double), "NaxVector is three doubles");

inline NaxVector operator*(double s, const NaxVector& v) {
    return v * s;
}

// Inline: the inner loops of the geometry (ray crossings, nearest points)
// call these many times per point.
inline double dotProduct(const NaxVector& a, const NaxVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// (a x b). out is zeroed first, so it must not alias a or b.
NaxVector& crossProduct(const NaxVector& a, const NaxVector& b, NaxVector& out);
// (a x b) . c: the determinant of the rows a, b, c.
double tripleProduct(const NaxVector& a, const NaxVector& b, const NaxVector& c);
inline double squaredDistance(const NaxVector& a, const NaxVector& b) {
    return (a - b).lengthSquared();
}
// Whether all three components are finite numbers.
inline bool isFinite(const NaxVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Results into a caller's vector.
NaxVector& addVectors(const NaxVector& a, const NaxVector& b, NaxVector& out);
NaxVector& subtractVectors(const NaxVector& a, const NaxVector& b, NaxVector& out);
NaxVector& scaleVector(double s, const NaxVector& v, NaxVector& out);
// p + t d.
NaxVector& pointAlong(const NaxVector& p, const NaxVector& d, double t, NaxVector& out);
// In place by scaling: v times 1/|v|, or unchanged when |v| = 0; returns v.
NaxVector& normalizeVector(NaxVector& v);

// "(x,y,z)" with the stream's double formatting and no blanks.
std::ostream& operator<<(std::ostream& out, const NaxVector& v);
// Reads "(x,y,z)" (blanks between tokens allowed). Returns at once when the
// stream is not good after a number; a wrong delimiter sets the fail state.
// Components read before a failure stay written.
std::istream& operator>>(std::istream& in, NaxVector& v);
