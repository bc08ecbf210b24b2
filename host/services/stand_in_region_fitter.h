#pragma once
// StandInRegionFitter: the host's region fitter ("IRegionFitter", a new one
// per look-up, owned by the caller) over the points of a region handler
// ("INaxPointSetInterface"). Its cone fit is the least-squares cone of
// host/services/least_squares_cone.h over the set's unmasked points.

#include "host_api/iregion_fitter.h"

class StandInRegionFitter : public virtual IRegionFitter {
public:
    static constexpr const char kClassName[] = "StandInRegionFitter";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void bind(INaxPointSetInterface* points) override { points_ = points; }
    int fitCone(INaxDSRSet<int>* set, int refine, int orient, double minDegrees, double maxDegrees,
                NaxVector& apex, NaxVector& axis, double& halfAngle, double& rms) override;

    // A new fitter with its IRegionFitter interface in *iface.
    static INaxUnknown* create(void** iface);

private:
    INaxPointSetInterface* points_ = nullptr;
};
