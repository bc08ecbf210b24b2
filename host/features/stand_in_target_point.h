#pragma once
// StandInTargetPoint: the host target point ("INaxTargetPoint", and
// "INaxPoint" for its position). The getters answer the normal and the
// diameter as handed over.

#include "host/features/stand_in_point.h"
#include "host_api/inax_target_point.h"

class StandInTargetPoint : public StandInPoint, public virtual INaxTargetPoint {
public:
    static constexpr const char kClassName[] = "StandInTargetPoint";

    StandInTargetPoint();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setNormal(const NaxVector& normal) override { normal_ = normal; }
    void setDiameter(double diameter) override { diameter_ = diameter; }

    const NaxVector& normal() const { return normal_; }
    double diameter() const { return diameter_; }

private:
    NaxVector normal_;
    double diameter_ = 0.0;
};
