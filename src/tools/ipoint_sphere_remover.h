#pragma once
// IPointSphereRemover: removes the points of a host point object that lie
// inside a sphere about a centre, the radius being a factor times the
// distance to the nearest point. Made by the interface name
// "IPointSphereRemover". Operations in slot order.

#include "frame/nax_object.h"

class IPointSphereRemover : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointSphereRemover";

    // slot 0: Binds the object answering "INaxPoints" and records the undo
    // step of its bit vectors at once. False when already attached, for null
    // or for an object that is no point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Deletes (and unselects) the live points closer to `centre`
    // (three doubles) than `factor` times the distance from it to the
    // nearest live point beyond the length tolerance; a selection with
    // members restricts the removal to its points. False without an
    // attached object or without such a nearest point.
    virtual bool removeSphere(const double* centre, double factor) = 0;
    // slot 2: Tells the object pointsChanged, selectionChanged and update.
    virtual void update() = 0;
};
