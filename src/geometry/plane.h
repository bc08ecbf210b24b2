#pragma once
// Plane: the points p with n . p = d, stored as the normal n = (a, b, c)
// followed by d. Signed distances n . p - d are positive on the side the
// normal points to. The default plane (0, 0, 0, 0) is not valid.

#include <iosfwd>

#include "geometry/nax_vector.h"

class BinInput;
class BinOutput;
class Box3;
class Matrix4;

class Plane {
public:
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;

    constexpr Plane() = default;
    // Normal and d stored unchanged.
    Plane(const NaxVector& n, double dist) : a(n.x), b(n.y), c(n.z), d(dist) {}
    Plane(const NaxVector* n, double dist) : Plane(*n, dist) {}
    // Through point p with the normalised n.
    Plane(const NaxVector& n, const NaxVector& p);
    // Through three points: n = normalised (p2 - p1) x (p3 - p1), d = n . p2.
    // Coincident or collinear points give the zero normal, an invalid plane.
    Plane(const NaxVector& p1, const NaxVector& p2, const NaxVector& p3);
    // From the equation ea x + eb y + ec z + ee = 0: stored as (ea, eb, ec, -ee).
    Plane(double ea, double eb, double ec, double ee) : a(ea), b(eb), c(ec), d(-ee) {}
    constexpr Plane(const Plane& other) = default;
    Plane& operator=(const Plane& other) = default;

    // Stores the four values as they are (no negation).
    void set(double na, double nb, double nc, double nd);

    bool operator==(const Plane& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
    bool operator!=(const Plane& o) const { return !(*this == o); }

    NaxVector normal() const { return {a, b, c}; }
    double signedDistance(const NaxVector& p) const { return a * p.x + b * p.y + c * p.z - d; }
    bool isOnPositiveSide(const NaxVector& p) const { return signedDistance(p) >= 0; }
    // p - (n . p - d) n (the foot of p for a unit normal).
    NaxVector project(const NaxVector& p) const;
    // The same plane with the opposite side positive.
    void flip();
    // False when any value is NaN or the normal is exactly zero.
    bool isValid() const;

    // The point where the line e1-e2 meets the plane, with the parameter t
    // running from e2 (t = 0) to e1 (t = 1). With crossingOnly the ends must
    // lie on different sides (a distance of 0 counts as the non-negative
    // side); otherwise only a line parallel to the plane fails.
    bool intersectSegment(const NaxVector& e1, const NaxVector& e2, NaxVector* point, double* t,
                          bool crossingOnly) const;
    // Where the line p + s v meets the plane; false (q not written) when v is
    // within 1e-10 of parallel to it.
    bool intersectLine(const NaxVector& p, const NaxVector& v, NaxVector& q) const;
    // The line where two planes meet: its unit direction n x n' (written even
    // on failure) and its point nearest the origin; false for parallel planes.
    bool intersect(const Plane& other, NaxVector& point, NaxVector& direction) const;
    // True when the box has corners on both sides (a corner on the plane
    // counts for both); false for an empty box.
    bool intersectsBox(const Box3& box) const;
    // The rectangle in the plane, along the plane's own axes, that covers the
    // box's projection: r[0] (xmin, ymin), r[1] (xmin, ymax), r[2] (xmax, ymin),
    // r[3] (xmax, ymax), so the outline runs r[0], r[1], r[3], r[2]. An empty
    // box gives false and four zero vectors.
    bool rectangleOverBox(const Box3& box, NaxVector r[4]) const;
    // Replaces the plane by its image under the point transform m, with a
    // unit normal. An invalid plane stays as it is.
    void transform(const Matrix4& m);

    // a, b, c and d, each as its own big-endian double (32 bytes); true when
    // every value was taken and the stream is still good.
    bool write(BinOutput& out) const;
    // Reads a, b, c and d one at a time; a value that could not be read is
    // stored as 0. True only when all four were read and the stream is good.
    bool read(BinInput& in);
};

static_assert(sizeof(Plane) == 4 * sizeof(double), "Plane is four doubles");

// "(a b c : d) ".
std::ostream& operator<<(std::ostream& out, const Plane& plane);
