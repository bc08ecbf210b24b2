#pragma once
// StandInTargetLine: the host target line ("INaxTargetLine", and
// "INaxLine" for its ends). The getters answer the axis point, contact
// direction, diameter, length and setting as handed over.

#include "host/features/stand_in_line.h"
#include "host_api/inax_target_line.h"

class StandInTargetLine : public StandInLine, public virtual INaxTargetLine {
public:
    static constexpr const char kClassName[] = "StandInTargetLine";

    StandInTargetLine();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setAxisPoint(const NaxVector& point) override { axisPoint_ = point; }
    void setContactDirection(const NaxVector& direction) override { contact_ = direction; }
    void setDiameter(double diameter) override { diameter_ = diameter; }
    void setLength(double length) override { length_ = length; }
    void setSetting(int setting) override { setting_ = setting; }

    const NaxVector& axisPoint() const { return axisPoint_; }
    const NaxVector& contactDirection() const { return contact_; }
    double diameter() const { return diameter_; }
    double length() const { return length_; }
    int setting() const { return setting_; }

private:
    NaxVector axisPoint_;
    NaxVector contact_;
    double diameter_ = 0.0;
    double length_ = 0.0;
    int setting_ = 0;
};
