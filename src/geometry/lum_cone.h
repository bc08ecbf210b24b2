#pragma once
// LumCone: a cone from its apex along a unit axis into its opening, with
// slope (radius per unit of axial length, printed as "aspect"), base
// radius and length, and a band about its surface.
//
// squaredDistance, with m = (p - apex) . axis and k = 1 / (slope^2 + 1):
// (|apex + m axis - p| - slope m)^2 k, the squared perpendicular distance to
// the generating line in the half-plane through the axis and p; a cone of
// slope above 50 measures m^2 (the plane across the axis through the apex).
//
// The band is the region between the cone shifted along its axis by s =
// band / sqrt(1 - k) either way (the forward and backward apexes), which
// offsets its surface by the band. A cone of slope 0 has no band.
// A cone built from ConeParams has length 0: its isInside holds only at the
// apex and its band test with extent check only between the backward apex
// and the apex; distances and the band test without extent check are
// unaffected.

#include "geometry/lum_geom_primitive.h"
#include "runtime/fit_records.h"

class LumDatumAxis;

class LumCone : public LumGeomPrimitive {
public:
    // Everything zero, setTolerance(0).
    LumCone();
    // Axis from the apex to the base centre, normalised; length |base
    // centre - apex|; slope = base radius / length; then setTolerance(band).
    LumCone(const NaxVector& apex, const NaxVector& baseCentre, double baseRadius, double band);
    // Apex, axis and slope copied; base radius and length 0; setTolerance(0).
    explicit LumCone(const ConeParams& params);
    LumCone(const LumCone& other) = default;
    LumCone& operator=(const LumCone& other) = default;

    double squaredDistance(const NaxVector& p) const override;
    // 0 <= m <= length and |p - apex|^2 k <= m^2.
    bool isInside(const NaxVector& p) const override;
    bool hasTolerance() const override { return hasBand_; }
    void setTolerance(double band) override;
    // The band flag; with checkExtent, between the backward apex and the
    // base plane; inside the outer boundary cone and not inside the inner
    // one.
    bool isWithinTolerance(const NaxVector& p, bool checkExtent) const override;
    // u = the radial unit vector minus slope times the axis, normalised.
    void removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                 const IRealPArray& normals) const override;
    // "\n\tCone\n", "\t\t\tapex = [%lf, %lf, %lf]\n", "\t\t\taxis = [%lf, %lf,
    // %lf]\n", "\t\t\taspect = %lf\n\n".
    void print() const override;
    void print(std::FILE* out) const;
    int typeId() const override { return kCone; }

    // A new datum axis from the apex to apex + length axis.
    LumDatumAxis* toDatum() const;

    const NaxVector& apex() const { return apex_; }
    const NaxVector& axis() const { return axis_; }
    double slope() const { return slope_; }
    double baseRadius() const { return baseRadius_; }
    double length() const { return length_; }
    double k() const { return k_; }
    const NaxVector& forwardApex() const { return forwardApex_; }
    const NaxVector& backwardApex() const { return backwardApex_; }
    double bandedLength() const { return bandedLength_; }

private:
    NaxVector apex_;
    NaxVector axis_;
    double slope_ = 0.0;
    double baseRadius_ = 0.0;
    double length_ = 0.0;
    double k_ = 0.0;
    bool hasBand_ = false;
    NaxVector forwardApex_;
    NaxVector backwardApex_;
    double bandedLength_ = 0.0;
};
