#pragma once
// LumDatumPlane (datum type 1): the plane a x + b y + c z + e = 0 (the
// normal (a, b, c) need not be of unit length; e = -d for n . x = d) and the
// four corners of the rectangle it is displayed with (zero by default).
//
// Record: a, b, c, e as four big-endian doubles (32 bytes); the corners
// are not stored.
// Printout: "Datum Plane:", "\tNormal = (a, b, c)", "\tk = " -e, then
// "\tCorner 1 = " to "\tCorner 4 = " with the corners in the vector text
// form, each item on its own line.

#include "geometry/lum_datum.h"

class LumDatumAxis;

class LumDatumPlane : public LumDatumPlaneBase {
public:
    LumDatumPlane();
    // (a, b, c) = normal, e = -d, corners zero.
    explicit LumDatumPlane(const Plane& plane);
    LumDatumPlane(const NaxVector& normal, double d);
    // e = -(normal . point); all four corners at the point.
    LumDatumPlane(const NaxVector& normal, const NaxVector& point);
    LumDatumPlane(const LumDatumPlane& other);
    LumDatumPlane& operator=(const LumDatumPlane& other);

    void bounds(Box3& box) const override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) const override;
    LumDatum* clone() const override { return new LumDatumPlane(*this); }
    // The normal's image normalised; the plane through the image of its
    // point on the axis of the normal's largest component; the corners
    // mapped. Meant for rigid transforms. A zero normal keeps its
    // coefficients.
    void transform(const Matrix4& m) override;
    // p moved along the normal onto the plane.
    NaxVector closestPoint(const NaxVector& p) const override;
    std::ostream& print(std::ostream& out) const override;
    // A host "INaxPlane": through setFromCorners (corner 0, corner 1, corner
    // 3) when both rectangle sides are at least 1e-6 long, otherwise
    // through setFromPointNormal with the foot of the origin on the plane,
    // the normal and the first vector of its perpendicular basis.
    INaxFeature* createFeature() const override;

    // {(a, b, c), -e}.
    Plane plane() const override { return Plane(NaxVector(a_, b_, c_), -e_); }
    NaxVector normal() const { return {a_, b_, c_}; }
    double offset() const { return -e_; }
    void setCoefficients(double a, double b, double c, double e);
    void setPlane(const Plane& plane);
    // Negates a, b, c and e.
    void flip();
    void setCorners(const double* twelve);
    const NaxVector& corner(int i) const { return corners_[i]; }
    // The image under m in given storage.
    void transformInto(const Matrix4& m, LumDatumPlane& out) const;

    // Through the point where A and B come closest (closestPointOfLines):
    // for lines within 0.5 degree of parallel the plane of symmetry between
    // them (false when they coincide), otherwise the plane parallel to both
    // halfway between them. False, with a zero plane, when no closest point
    // is found.
    static bool midPlane(const LumDatumAxis& a, const LumDatumAxis& b, LumDatumPlane& out);

private:
    double a_ = 0.0;
    double b_ = 0.0;
    double c_ = 0.0;
    double e_ = 0.0;
    NaxVector corners_[4];
};
