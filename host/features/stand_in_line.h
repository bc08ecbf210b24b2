#pragma once
// StandInLine: the host line feature ("INaxLine"). start() is end 0 and
// direction() end 1 - end 0, not normalised, so that a datum built back
// from the feature has the same two ends.
//
// Its geometry ("INaxFeatureExt"; a target line does not answer it): a
// point projects to its foot on the line through the two ends (to end 0
// when they coincide), the normal there being the unit direction from the
// foot to the point; the bounding box holds the two ends.

#include "host/features/stand_in_feature.h"
#include "host_api/inax_feature_ext.h"
#include "host_api/inax_line.h"

class StandInLine : public StandInFeature, public virtual INaxLine, public virtual INaxFeatureExt {
public:
    static constexpr const char kClassName[] = "StandInLine";

    StandInLine();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setEnds(const NaxVector& end0, const NaxVector& end1, int mode, double value) override;
    NaxVector start() const override { return ends_[0]; }
    NaxVector direction() const override { return ends_[1] - ends_[0]; }

    void project(const NaxVector& point, NaxVector& nearest, NaxVector* normal) override;
    void boundingBox(NaxVector& min, NaxVector& max) override;

    const NaxVector& end(int i) const { return ends_[i]; }

protected:
    // For a target line: its own class identifier.
    explicit StandInLine(const NaxID& classId);
    // The "INaxLine" link of a query chain.
    bool queryLine(const char* name, void* context);

private:
    NaxVector ends_[2];
};
