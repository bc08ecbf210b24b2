#pragma once
// LumDatumPointTarget (datum type 4): a contact point on a surface: the
// position, the surface normal, the contact radius, whether it is an outer
// target, and a contact area (not stored). A default target is at the
// origin with a zero normal, radius 0, not an outer target and contact
// area 0. It measures like a point.
//
// Record (version 2): the int 2, position, normal (three doubles each),
// radius (one double), the outer flag (one bool). A version-1 record has no
// flag and reads as an outer target.
// Printout: "Datum Point Target:", "\tCoord = ", "\tNormal = ",
// "\tRadius = ", "\tIs Outer Target = " (1 or 0), "\tContact Area = ", each
// item on its own line.

#include "geometry/lum_datum.h"

class LumDatumPointTarget : public LumDatumPointBase {
public:
    static constexpr int kVersion = 2;

    LumDatumPointTarget();
    // Contact area 0.
    LumDatumPointTarget(const NaxVector& position, const NaxVector& normal, double radius,
                        bool outer);
    LumDatumPointTarget(const LumDatumPointTarget& other);
    LumDatumPointTarget& operator=(const LumDatumPointTarget& other);

    void bounds(Box3& box) const override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) const override;
    LumDatum* clone() const override { return new LumDatumPointTarget(*this); }
    // A new LumDatumPoint at the position.
    LumDatum* simpleDatum() const override;
    // The position mapped as a point, the normal as a vector.
    void transform(const Matrix4& m) override;
    NaxVector closestPoint(const NaxVector&) const override { return position_; }
    std::ostream& print(std::ostream& out) const override;
    // A host "INaxTargetPoint": the position through its "INaxPoint", the
    // normal and the diameter 2 r.
    INaxFeature* createFeature() const override;

    NaxVector position() const override { return position_; }
    void setPosition(const NaxVector& p) { position_ = p; }
    const NaxVector& normal() const { return normal_; }
    void setNormal(const NaxVector& n) { normal_ = n; }
    double radius() const { return radius_; }
    void setRadius(double r) { radius_ = r; }
    bool isOuterTarget() const { return outer_; }
    void setOuterTarget(bool outer) { outer_ = outer; }
    int contactArea() const { return contactArea_; }
    void setContactArea(int area) { contactArea_ = area; }
    // Only the transformed position, into given storage (its normal zero).
    void transformedInto(const Matrix4& m, LumDatumPointTarget& out) const;

private:
    NaxVector position_;
    NaxVector normal_;
    double radius_ = 0.0;
    bool outer_ = false;
    int contactArea_ = 0;
};
