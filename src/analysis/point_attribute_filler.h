#pragma once
// Point_AttributeFiller: completes a point attribute from its neighbours in
// space. Every selected point without a value takes the mean of the values
// of the points within a radius around it (see data/attributes/attribute_filling.h),
// pass after pass in ascending point order, and the points no value
// reaches take the default value.
//
// The neighbourhoods come from the modifier frame: a host point set over
// the attribute's point array that leaves out the points outside the
// attribute's selection (they are neither written nor read), and a
// Complex0D_Modifier over it whose octree answers the neighbourhood at the
// radius of the chosen scale. The radii hold about 5, 30, 60 and 120
// neighbours for scale indices 0, 1, 2 and 3 (any other index: 60).

#include "data/attributes/ipoint_attribute.h"

class Point_AttributeFiller : public virtual IPoint_AttributeFiller {
public:
    static constexpr const char kClassName[] = "Point_AttributeFiller";

    // Answers "Point_AttributeFiller", "IPoint_AttributeFiller" and
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The points that may be written are the attribute's selection, or
    // without one every point of the array. Does nothing for an attribute
    // that is not attached or does not answer "INaxAttribute", and when the
    // host gives no point set or octree.
    void apply(IPoint_Attribute* attribute) override;
    bool setParameters(int scaleIndex, float defaultValue) override {
        scaleIndex_ = scaleIndex;
        defaultValue_ = defaultValue;
        return true;
    }
    int scaleIndex() const { return scaleIndex_; }
    float defaultValue() const { return defaultValue_; }

private:
    int scaleIndex_ = 0;
    float defaultValue_ = 0.0f;
};
