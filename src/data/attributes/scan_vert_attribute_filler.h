#pragma once
// Scan_VertAttributeFiller: completes a scan attribute from its grid. Every
// selected point without a value takes the mean of the values of the eight
// cells around it (see attribute_filling.h), pass after pass in grid order
// through the host's grid iterator ("INaxGridIter"), and the points no
// value reaches take the default value.

#include "data/attributes/iscan_vert_attribute.h"

class Scan_VertAttributeFiller : public virtual IScan_VertAttributeFiller {
public:
    static constexpr const char kClassName[] = "Scan_VertAttributeFiller";

    // Answers "Scan_VertAttributeFiller", "IScan_VertAttributeFiller" and
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The points that may be written are the attribute's selection, or
    // without one the scan's points in its current state. Does nothing for
    // an attribute that is not attached or does not answer "INaxAttribute",
    // and when the host has no grid iterator.
    void apply(IScan_VertAttribute* attribute) override;
    bool setDefaultValue(float value) override {
        defaultValue_ = value;
        return true;
    }
    float defaultValue() const { return defaultValue_; }

private:
    float defaultValue_ = 0.0f;
};
