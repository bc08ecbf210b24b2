#pragma once
// LumDatumAxis (datum type 2): a line given by two end points.
//
// Record: end 0 then end 1, six big-endian doubles (48 bytes).
// Printout: "Datum Axis:", "\tDirection = " end 1 - end 0 (not a unit
// vector), "\tEnd 0 = ", "\tEnd 1 = ", each item on its own line.

#include "geometry/lum_datum.h"

class LumDatumLineTarget;
class LumDatumPlane;

class LumDatumAxis : public LumDatumLineBase {
public:
    LumDatumAxis();
    // end 0 = point, end 1 = point + direction.
    LumDatumAxis(const NaxVector& direction, const NaxVector& point);
    // The line target's axis, one unit of its direction long: end 0 = axis
    // point - D / 2, end 1 = axis point + D / 2.
    explicit LumDatumAxis(const LumDatumLineTarget& target);
    // The line where two planes meet, centred on the box's centre and 2/3
    // of the box's largest side long; both ends zero for parallel planes.
    LumDatumAxis(const LumDatumPlane& p1, const LumDatumPlane& p2, const Box3& box);
    LumDatumAxis(const LumDatumAxis& other);
    LumDatumAxis& operator=(const LumDatumAxis& other);

    void bounds(Box3& box) const override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) const override;
    LumDatum* clone() const override { return new LumDatumAxis(*this); }
    // Both ends mapped as points.
    void transform(const Matrix4& m) override;
    NaxVector closestPoint(const NaxVector& p) const override;
    std::ostream& print(std::ostream& out) const override;
    // A host "INaxLine" with setEnds(end 0, end 1, 0, 0.0).
    INaxFeature* createFeature() const override;

    // End 0.
    NaxVector point() const override { return ends_[0]; }
    // The unit vector of end 1 - end 0.
    NaxVector direction() const override { return vector().normalized(); }
    // end 1 - end 0.
    NaxVector vector() const { return ends_[1] - ends_[0]; }
    const NaxVector& end(int i) const { return ends_[i]; }
    void setEnd(int i, const NaxVector& p) { ends_[i] = p; }
    // Swaps the ends.
    void reverse();
    void transformedInto(const Matrix4& m, LumDatumAxis& out) const;

    // Moves the axis along itself so that its middle is the foot of the
    // box's centre, with ends at -/+ (box's largest side / 3) times end 1 -
    // end 0 from there; the copy form leaves this axis as it is.
    void centerInBox(const Box3& box);
    LumDatumAxis centeredInBox(const Box3& box) const;
    // The axis of two planes into `out`; false (out unchanged) when both
    // ends came out exactly zero.
    static bool fromPlanes(const LumDatumPlane& p1, const LumDatumPlane& p2, const Box3& box,
                           LumDatumAxis& out);

private:
    NaxVector ends_[2];
};
