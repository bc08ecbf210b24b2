#pragma once
// LumGeomPrimitive: a fitted surface the analysis algorithms test points
// against: a plane, a sphere, a cylinder, a cone, or "unknown" for a point
// set that fits nothing. Plain objects (no reference count) owned by whoever
// made them and deleted through the virtual destructor.
//
// Virtual operations in slot order: 0 destructor, 1 squaredDistance, 2
// isInside, 3 hasTolerance, 4 setTolerance, 5 isWithinTolerance, 6
// removeMisalignedNormals, 7 print, 8 typeId (0 plane, 1 sphere, 2
// cylinder, 3 cone, 8 unknown).
//
// What callers rely on: distances are squared and never negative; callers
// compare them with the square of a tolerance. The exceptions: the plane
// form of a sphere answers four times the squared distance to its plane,
// and the cone answers the squared perpendicular distance to its
// generating line in the half-plane through the axis and the point. A
// primitive without a band answers false in isWithinTolerance, except the
// plane, which compares with its stored band whatever its sign.

#include <cstdio>

#include "data/points/ireal_p_array.h"
#include "geometry/nax_vector.h"
#include "runtime/bit_vector.h"

class Plane;

class LumGeomPrimitive {
public:
    enum TypeId : int { kPlane = 0, kSphere = 1, kCylinder = 2, kCone = 3, kUnknown = 8 };

    LumGeomPrimitive() = default;
    LumGeomPrimitive(const LumGeomPrimitive&) = default;
    LumGeomPrimitive& operator=(const LumGeomPrimitive&) = default;
    virtual ~LumGeomPrimitive() = default;  // slot 0

    // slot 1
    virtual double squaredDistance(const NaxVector& p) const = 0;
    // slot 2
    virtual bool isInside(const NaxVector& p) const = 0;
    // slot 3
    virtual bool hasTolerance() const = 0;
    // slot 4: sets the band about the surface (b <= 0: no band).
    virtual void setTolerance(double band) = 0;
    // slot 5: whether p lies within the band; checkExtent limits the test
    // to the primitive's extent along its axis (cylinder, cone).
    virtual bool isWithinTolerance(const NaxVector& p, bool checkExtent) const = 0;
    // slot 6: clears bit i of the selection when the line of normal i (as
    // stored, assumed unit) makes more than about 12.9 degrees with the
    // surface normal at point i ((u . normal)^2 < 0.95; either orientation
    // counts).
    virtual void removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                         const IRealPArray& normals) const = 0;
    // slot 7: the parameters to the standard output (print(stdout)).
    virtual void print() const = 0;
    // slot 8
    virtual int typeId() const = 0;

    // Clears every bit whose squared distance d exceeds mu + 75 s / N, with
    // mu the mean of d over the N selected points and s = sqrt(sum (d -
    // mu)^2).
    void removeOutliers(BitVector& selection, const IRealPArray& points) const;
    // The text of print() on `out` (diagnostics go to the standard error).
    void print(std::FILE* out) const;
};

// The plane n . p = d with a unit normal and a band about it.
class LumPlane : public LumGeomPrimitive {
public:
    // Normal and d divided by the normal's length; band flag = band > 0.
    LumPlane(const Plane& plane, double band);
    // Normal and d as given.
    LumPlane(const NaxVector& normal, double d, double band);

    // (n . p - d)^2.
    double squaredDistance(const NaxVector& p) const override;
    // n . p > d.
    bool isInside(const NaxVector& p) const override;
    bool hasTolerance() const override { return hasBand_; }
    void setTolerance(double band) override;
    // squaredDistance(p) < band^2, whatever the band flag; no extent.
    bool isWithinTolerance(const NaxVector& p, bool checkExtent) const override;
    void removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                 const IRealPArray& normals) const override;
    // "\n\tPlane\n" then "\t\t\t%lfX + %lfY + %lfZ = %lf\n\n".
    void print() const override;
    void print(std::FILE* out) const;
    int typeId() const override { return kPlane; }

    const NaxVector& normal() const { return normal_; }
    double d() const { return d_; }
    double band() const { return band_; }

private:
    NaxVector normal_;
    double d_ = 0.0;
    bool hasBand_ = false;
    double band_ = 0.0;
};

// A set that fits nothing: distance 1e100, every test false.
class LumUnknown : public LumGeomPrimitive {
public:
    LumUnknown() = default;
    double squaredDistance(const NaxVector&) const override { return 1e100; }
    bool isInside(const NaxVector&) const override { return false; }
    bool hasTolerance() const override { return false; }
    void setTolerance(double band) override;
    bool isWithinTolerance(const NaxVector&, bool) const override { return false; }
    void removeMisalignedNormals(BitVector&, const IRealPArray&,
                                 const IRealPArray&) const override {}
    // "\n\tUnknown\n\n".
    void print() const override;
    void print(std::FILE* out) const;
    int typeId() const override { return kUnknown; }

private:
    bool hasBand_ = false;
    double band_ = 0.0;
};

// The band of radii max(radius - band, 0) .. radius + band as squares, for
// a band > 0; false (nothing written) otherwise. Spheres and cylinders share
// it.
bool radialBand(double radius, double band, double& inner2, double& outer2);

// Clears bit i of the selection when (u . normal_i)^2 < 0.95, with u =
// direction(point i) the surface's unit normal there (left as computed when
// its length is 0). The loop every primitive's removeMisalignedNormals runs.
template <class Direction>
void clearMisaligned(BitVector& selection, const IRealPArray& points, const IRealPArray& normals,
                     Direction direction) {
    for (int i = selection.nextSet(0); i >= 0; i = selection.nextSet(i)) {
        NaxVector p;
        NaxVector n;
        points.getDoubles(i, &p.x);
        normals.getDoubles(i, &n.x);
        NaxVector u = direction(p);
        const double length = u.length();
        if (length != 0.0) u *= 1.0 / length;
        const double c = dotProduct(u, n);
        if (c * c < 0.95) selection.clear(i);
    }
}
