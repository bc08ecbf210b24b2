#pragma once
// LumSphere: a sphere in the generalised form w |x|^2 - 2 q . x + f = 0.
// For a sphere w = 1, q = the centre and f = |centre|^2 - radius^2; for the
// degenerate sphere that is a plane (four coplanar points), w = 0, q is a
// unit normal and f the matching constant, and centre and radius carry no
// meaning. A point is the sphere of radius 0 about it.
//
// squaredDistance: (|p - centre| - radius)^2, or (f - 2 q . p)^2 for the
// plane form (four times the squared distance to that plane). The band
// about the surface spans radii max(radius - band, 0) .. radius + band.

#include "geometry/lum_geom_primitive.h"
#include "runtime/fit_records.h"

class LumDatumPoint;

class LumSphere : public LumGeomPrimitive {
public:
    // The fitted sphere, no band.
    explicit LumSphere(const SphereRecord& record);
    // Then setTolerance(band).
    LumSphere(const NaxVector& centre, double radius, double band);
    // The sphere through four points (the plane form when they are
    // coplanar), then setTolerance(band).
    LumSphere(const NaxVector points[4], double band);
    // The sphere orthogonal to four generalised spheres (pairProduct 0 with
    // each); four point spheres give the sphere through them. No band.
    explicit LumSphere(const LumSphere* spheres[4]);

    double squaredDistance(const NaxVector& p) const override;
    // The point as a sphere of radius 0 has a negative pair product with it.
    bool isInside(const NaxVector& p) const override;
    bool hasTolerance() const override { return hasBand_; }
    void setTolerance(double band) override;
    // The band flag and inner^2 <= |p - centre|^2 <= outer^2.
    bool isWithinTolerance(const NaxVector& p, bool checkExtent) const override;
    // u = the radial unit vector from the centre.
    void removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                 const IRealPArray& normals) const override;
    // "\n\tSphere\n", "\t\t\tcenter = [%lf, %lf, %lf]\n", "\t\t\tradius = %lf\n\n".
    void print() const override;
    void print(std::FILE* out) const;
    int typeId() const override { return kSphere; }

    // A.w B.f - 2 A.q . B.q + B.w A.f when A.w B.w = 0, otherwise |A.q -
    // B.q|^2 - A.radius^2 - B.radius^2: negative for a point inside, zero for
    // orthogonal spheres.
    double pairProduct(const LumSphere& other) const;
    // With a = the pair product with the point: 0 outside beyond t, 2
    // outside within t, 1 inside beyond t, 3 inside within t (t in squared
    // units).
    int classify(const NaxVector& p, double tolerance) const;
    // A new datum point at the centre (at the origin for the plane form).
    LumDatumPoint* toDatum() const;

    const NaxVector& center() const { return center_; }
    double radius() const { return radius_; }
    double weight() const { return w_; }
    const NaxVector& q() const { return q_; }
    double f() const { return f_; }
    double innerSquared() const { return inner2_; }
    double outerSquared() const { return outer2_; }

private:
    // The point sphere of p.
    static LumSphere pointSphere(const NaxVector& p);
    // From the null vector (W, Q, F) of the 4 x 5 system of rows (f, -2 q,
    // w).
    void fromRows(const double rows[20]);

    NaxVector center_;
    double radius_ = 0.0;
    double radius2_ = 0.0;
    double w_ = 1.0;
    NaxVector q_;
    double f_ = 0.0;
    bool hasBand_ = false;
    double inner2_ = 0.0;
    double outer2_ = 0.0;
};
