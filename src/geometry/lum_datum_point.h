#pragma once
// LumDatumPoint (datum type 3): one position.
//
// Record: x, y, z as three big-endian doubles (24 bytes). An older
// versioned form is read too: the int 2, the three doubles and one bool
// (read and discarded); a record whose first four bytes read as the int 2
// is taken as that form.
// Printout: "Datum Point:", "\tCoord = " and the position, each on its own
// line.

#include "geometry/lum_datum.h"

class LumDatumAxis;
class LumDatumPlane;

class LumDatumPoint : public LumDatumPointBase {
public:
    LumDatumPoint();
    // The position of a point or point target.
    explicit LumDatumPoint(const LumDatumPointBase& other);
    LumDatumPoint(double x, double y, double z);
    // The midpoint of the common perpendicular of two lines; zero for
    // parallel lines.
    LumDatumPoint(const LumDatumLineBase& a, const LumDatumLineBase& b);
    // Where the line meets the plane; zero for a line parallel to it.
    LumDatumPoint(const LumDatumPlane& plane, const LumDatumLineBase& line);
    // The common point of three planes; zero when there is none.
    LumDatumPoint(const LumDatumPlane& p1, const LumDatumPlane& p2, const LumDatumPlane& p3);
    LumDatumPoint(const LumDatumPoint& other);
    LumDatumPoint& operator=(const LumDatumPoint& other);

    void bounds(Box3& box) const override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) const override;
    LumDatum* clone() const override { return new LumDatumPoint(*this); }
    void transform(const Matrix4& m) override;
    // The position, whatever the argument.
    NaxVector closestPoint(const NaxVector&) const override { return position_; }
    std::ostream& print(std::ostream& out) const override;
    // A host "INaxPoint" with setPosition.
    INaxFeature* createFeature() const override;

    NaxVector position() const override { return position_; }
    void setPosition(const NaxVector& p) { position_ = p; }
    void transformedInto(const Matrix4& m, LumDatumPoint& out) const;

private:
    NaxVector position_;
};

// The point where two axes come closest, into `out`: the midpoint of the
// common perpendicular of their lines (through the stored ends), or, for
// directions within 0.5 degree of parallel (or shorter than 1e-10), the
// midpoint between A's end 1 and its foot on B. False only when the system
// of the first case has no solution.
bool closestPointOfLines(const LumDatumAxis& a, const LumDatumAxis& b, LumDatumPoint& out);
// Where the axis's line meets the plane; false for a line parallel to it.
bool intersectPlaneLine(const LumDatumPlane& plane, const LumDatumAxis& axis, LumDatumPoint& out);
// The common point of three planes; false when there is none.
bool intersectThreePlanes(const LumDatumPlane& p1, const LumDatumPlane& p2, const LumDatumPlane& p3,
                          LumDatumPoint& out);
