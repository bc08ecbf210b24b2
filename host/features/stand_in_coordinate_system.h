#pragma once
// StandInCoordinateSystem: the host coordinate-system feature
// ("INaxCoordinateSystem"): origin() the origin given; xDirection() the X
// direction given, normalised; yDirection() the Y direction given, made
// orthogonal to X and normalised; zDirection() = X x Y.

#include "host/features/stand_in_feature.h"
#include "host_api/inax_coordinate_system.h"

class StandInCoordinateSystem : public StandInFeature, public virtual INaxCoordinateSystem {
public:
    static constexpr const char kClassName[] = "StandInCoordinateSystem";

    StandInCoordinateSystem();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setOrigin(const NaxVector& origin) override { origin_ = origin; }
    void setAxes(const NaxVector& x, const NaxVector& y) override;
    NaxVector origin() const override { return origin_; }
    NaxVector xDirection() const override { return x_; }
    NaxVector yDirection() const override { return y_; }
    NaxVector zDirection() const override { return x_.cross(y_); }

private:
    NaxVector origin_;
    NaxVector x_{1.0, 0.0, 0.0};
    NaxVector y_{0.0, 1.0, 0.0};
};
