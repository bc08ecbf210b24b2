#pragma once
// LumDatumLineTarget (datum type 5): a line contact along an axis: the axis
// point, the axis direction D (twice the half length long when the half
// length is positive), the contact direction (kept a unit vector
// perpendicular to D), the contact radius, the half length (0: unbounded),
// the reference point's axial coordinate from the axis point, a setting
// handed to the host's target line, and the split fraction t (the part of
// D before the axis point, 0.5 by default). It measures like a line, its
// direction normalised for the measure.
//
// Record: the int version (2 when the half length is positive, else 1),
// the axis point, D (in version 2 its unit vector times twice the half
// length), the contact direction (three doubles each) and the radius. A
// version-2 record with a non-zero D gives back the half length |D| / 2;
// the reference point becomes 0; setting and t keep their values.
// Printout: "Datum Line Target:", "\tAxis Point = ", "\tAxis Direction = ",
// "\tContact Direction = ", "\tRadius = ", "\tHalf Length = ", "\tRef Point
// From Axis Point = ", each item on its own line.

#include "geometry/lum_datum.h"

class LumDatumLineTarget : public LumDatumLineBase {
public:
    // Axis point 0, D (1, 0, 0), contact direction (0, 1, 0), radius, half
    // length and reference point 0, setting 0, t 0.5.
    LumDatumLineTarget();
    // Half length 0, reference point 0, setting 0, t 0.5; the contact
    // direction made perpendicular to D.
    LumDatumLineTarget(const NaxVector& axisPoint, const NaxVector& direction,
                       const NaxVector& contact, double radius);
    LumDatumLineTarget(const LumDatumLineTarget& other);
    LumDatumLineTarget& operator=(const LumDatumLineTarget& other);

    void bounds(Box3& box) const override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) const override;
    LumDatum* clone() const override { return new LumDatumLineTarget(*this); }
    // A new LumDatumAxis from axis point - D / 2 to axis point + D / 2.
    LumDatum* simpleDatum() const override;
    // The axis point as a point, D and the contact direction as vectors,
    // then the contact direction made perpendicular again.
    void transform(const Matrix4& m) override;
    NaxVector closestPoint(const NaxVector& p) const override;
    std::ostream& print(std::ostream& out) const override;
    // A host "INaxTargetLine": setEnds(start point, end point, 0, 0.0)
    // through its "INaxLine", then the axis point, the negated contact
    // direction, the diameter 2 r, the length 2 h and the setting.
    INaxFeature* createFeature() const override;

    // The axis point.
    NaxVector point() const override { return axisPoint_; }
    // D as stored (not normalised).
    NaxVector direction() const override { return direction_; }
    void setPosition(const NaxVector& p) { axisPoint_ = p; }
    const NaxVector& contactDirection() const { return contact_; }
    void setAxisDirection(const NaxVector& d);
    void setContactDirection(const NaxVector& c);
    double radius() const { return radius_; }
    void setRadius(double r) { radius_ = r; }
    double halfLength() const { return halfLength_; }
    // h > 0 also rescales D to 2 h.
    void setHalfLength(double h);
    double refPointFromAxisPoint() const { return refPoint_; }
    void setRefPointFromAxisPoint(double r) { refPoint_ = r; }
    int hostSetting() const { return hostSetting_; }
    void setHostSetting(int s) { hostSetting_ = s; }
    double splitFraction() const { return split_; }
    void setSplitFraction(double t) { split_ = t; }

    // axis point - s D with s = t (for h > 0: D's unit vector, s = 2 h t).
    NaxVector startPoint() const;
    // axis point + s D with s = 1 - t (for h > 0: unit vector, s = 2 h (1 - t)).
    NaxVector endPoint() const;
    // ((p - axis point) . D) / |D|^2, or the plain dot product for a zero D.
    double axialCoordinate(const NaxVector& p) const;
    // True when unbounded (h <= 0), else when |axialCoordinate(p) - reference
    // point| <= h.
    bool containsAxially(const NaxVector& p) const;
    // The contact direction without its part along D, normalised; the first
    // vector of D's perpendicular basis when nothing is left.
    void orthogonalizeContact();

private:
    NaxVector axisPoint_;
    NaxVector direction_{1.0, 0.0, 0.0};
    NaxVector contact_{0.0, 1.0, 0.0};
    double radius_ = 0.0;
    double halfLength_ = 0.0;
    double refPoint_ = 0.0;
    int hostSetting_ = 0;
    double split_ = 0.5;
};
