#pragma once
// StandInPoint: the host point feature ("INaxPoint"): position() answers
// the position given.
//
// Its geometry ("INaxFeatureExt"; a target point does not answer it): every
// point projects to the position, the normal there being the unit
// direction from the position to the point; the bounding box is the
// position.

#include "geometry/nax_vector.h"
#include "host/features/stand_in_feature.h"
#include "host_api/inax_feature_ext.h"
#include "host_api/inax_point.h"

class StandInPoint : public StandInFeature,
                     public virtual INaxPoint,
                     public virtual INaxFeatureExt {
public:
    static constexpr const char kClassName[] = "StandInPoint";

    StandInPoint();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setPosition(const double* xyz) override;
    void position(double* xyz) const override;

    void project(const NaxVector& point, NaxVector& nearest, NaxVector* normal) override;
    void boundingBox(NaxVector& min, NaxVector& max) override;

    const NaxVector& where() const { return position_; }

protected:
    // For a target point: its own class identifier.
    explicit StandInPoint(const NaxID& classId);
    // The "INaxPoint" link of a query chain.
    bool queryPoint(const char* name, void* context);

private:
    NaxVector position_;
};
