#pragma once
// LumCylinder: a cylinder between two points of its axis, with a band
// about its surface.
//
// squaredDistance: (|start + a axis - p| - radius)^2 with a = (p - start) .
// axis, the squared distance to the infinite cylinder. The band spans radii
// max(radius - band, 0) .. radius + band; with checkExtent the band test
// holds only for 0 <= a <= length.
//
// A cylinder made from a CircleRecord spans one unit of axis length (for a
// unit axis) centred on the circle; callers that need the full extent use
// the two-point constructor.

#include "geometry/lum_geom_primitive.h"
#include "runtime/fit_records.h"

class LumDatumAxis;

class LumCylinder : public LumGeomPrimitive {
public:
    // Axis = the record's normal unchanged; end = centre + axis / 2; start =
    // end - axis; length |axis|; no band.
    explicit LumCylinder(const CircleRecord& record);
    // Axis = the unit vector from start to end, then setTolerance(band).
    LumCylinder(const NaxVector& start, const NaxVector& end, double radius, double band);

    double squaredDistance(const NaxVector& p) const override;
    // 0 <= a <= length and |p - start|^2 <= a^2 + radius^2.
    bool isInside(const NaxVector& p) const override;
    bool hasTolerance() const override { return hasBand_; }
    void setTolerance(double band) override;
    bool isWithinTolerance(const NaxVector& p, bool checkExtent) const override;
    // u = the unit vector from the axis to p, across the axis.
    void removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                 const IRealPArray& normals) const override;
    // "\n\tCylinder\n", "\t\t\taxis = [%lf, %lf, %lf]\n", "\t\t\tradius = %lf\n\n".
    void print() const override;
    void print(std::FILE* out) const;
    int typeId() const override { return kCylinder; }

    // A new datum axis from start to end.
    LumDatumAxis* toDatum() const;

    const NaxVector& start() const { return start_; }
    const NaxVector& end() const { return end_; }
    const NaxVector& axis() const { return axis_; }
    double length() const { return length_; }
    double radius() const { return radius_; }
    double innerSquared() const { return inner2_; }
    double outerSquared() const { return outer2_; }

private:
    NaxVector start_;
    NaxVector end_;
    NaxVector axis_;
    double length_ = 0.0;
    double radius_ = 0.0;
    double radius2_ = 0.0;
    bool hasBand_ = false;
    double inner2_ = 0.0;
    double outer2_ = 0.0;
};
