#pragma once
// StandInFeatureModifier: the host service "INaxFeatureModifier". Editing a
// feature from a selection is interactive work of the host application's
// own (dragging the feature in the view); this host has no view to edit in,
// so run answers false and leaves the selection as it was. It keeps the
// feature it was given and counts its runs, so that callers can be
// checked.

#include "frame/iptr.h"
#include "host_api/inax_feature_modifier.h"

class StandInFeatureModifier : public virtual INaxFeatureModifier {
public:
    static constexpr const char kClassName[] = "StandInFeatureModifier";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Keeps a reference to the feature (null forgets it).
    void setFeature(INaxUnknown* feature) override { feature_ = feature; }
    // Edits nothing: false, the selection unchanged.
    bool run(BitVector* selection, int value1, int value2, int value3) override;

    INaxUnknown* feature() const { return feature_.get(); }
    int runs() const { return runs_; }

private:
    IPtr<INaxUnknown> feature_;
    int runs_ = 0;
};
