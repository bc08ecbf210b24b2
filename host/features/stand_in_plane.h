#pragma once
// StandInPlane: the host plane feature ("INaxPlane"). point() is the point
// given, or corner 0; normal() is the normal given, normalised, or
// (corner 1 - corner 0) x (corner 3 - corner 0) normalised.
//
// Its geometry ("INaxFeatureExt"): a point projects to its foot on the
// plane, the normal there being the plane's; the bounding box of a plane
// built from corners holds its rectangle's four corners (corner 2 = corner 1
// + corner 3 - corner 0), that of a plane built from a point and a normal is
// unbounded.

#include "host/features/stand_in_feature.h"
#include "host_api/inax_feature_ext.h"
#include "host_api/inax_plane.h"

class StandInPlane : public StandInFeature,
                     public virtual INaxPlane,
                     public virtual INaxFeatureExt {
public:
    static constexpr const char kClassName[] = "StandInPlane";

    StandInPlane();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setFromPointNormal(const NaxVector& point, const NaxVector& normal,
                            const NaxVector& direction, double value1, double value2) override;
    void setFromCorners(const NaxVector& corner0, const NaxVector& corner1,
                        const NaxVector& corner3) override;
    NaxVector point() const override { return point_; }
    NaxVector normal() const override { return normal_; }

    void project(const NaxVector& point, NaxVector& nearest, NaxVector* normal) override;
    void boundingBox(NaxVector& min, NaxVector& max) override;

    // The in-plane direction given with a point and a normal.
    const NaxVector& direction() const { return direction_; }

private:
    NaxVector point_;
    NaxVector normal_;
    NaxVector direction_;
    bool fromCorners_ = false;
    NaxVector corners_[4];
};
