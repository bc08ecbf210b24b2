#pragma once
// IFeatureSnapper: relates a host point object to a geometric feature of the
// host: selects the points near the feature, snaps the selected points onto
// it (with one undo of the last snap) and hands a selection to the host's
// feature editing. Made by the interface name "IFeatureSnapper". Every
// operation but attach needs an attached object (nothing happens, or false,
// without one).
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxPoints;

class IFeatureSnapper : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IFeatureSnapper";

    // slot 0: Binds the point object. False for null or when one is already
    // bound.
    virtual bool attach(INaxPoints* points) = 0;
    // slot 1: Records a snapshot of the positions and normals in the
    // object's history (what cancel takes back).
    virtual void recordState() = 0;
    // slot 2: Empties the selection.
    virtual void clearSelection() = 0;
    // slot 3: Selects the live points within `distance` of the feature.
    virtual void selectNearFeature(INaxUnknown* feature, double distance) = 0;
    // slot 4: Empties the selection and lets the host's feature modifier
    // work on it with the feature.
    virtual void applyFeatureModifier(INaxUnknown* feature) = 0;
    // slot 5: Whether the object has selected points.
    virtual bool hasSelection() = 0;
    // slot 6: Moves the selected live points onto the feature (positions,
    // and normals turned like the old ones), keeping an undo of this snap;
    // false when the feature cannot be projected onto.
    virtual bool snap(INaxUnknown* feature) = 0;
    // slot 7: Takes back the last snap (once).
    virtual void undoSnap() = 0;
    // slot 8: Does nothing.
    virtual void reserved8() = 0;
    // slot 9: Takes back the snapshots recordState handed over.
    virtual void cancel() = 0;
};
