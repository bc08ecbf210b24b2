#pragma once
// INaxFeatureModifier: the host's interactive editing of a feature from a
// selection of points, looked up as the service "INaxFeatureModifier".
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class INaxFeatureModifier : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxFeatureModifier";

    // slot 0: The feature to edit (an object answering "INaxFeature").
    virtual void setFeature(INaxUnknown* feature) = 0;
    // slot 1: Runs the editing on the selection (the module passes 0, 0
    // and 1 for the values that follow); answers whether the feature was
    // edited.
    virtual bool run(BitVector* selection, int value1, int value2, int value3) = 0;
};
