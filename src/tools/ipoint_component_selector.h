#pragma once
// IPointComponentSelector: selects the small disconnected groups of a host
// point object, or the groups a painted region touches: components of
// points at most a linking distance apart (Complex0D_ComponentSelector),
// written into the object's selection. Binding records the selection as an
// undo step of the object's history. Made by the interface name
// "IPointComponentSelector". Operations in slot order.

#include "frame/nax_object.h"

class IPointComponentSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointComponentSelector";

    // slot 0: Binds the object answering "INaxPoints", records its selection
    // (mask 1) in its history and makes the selector over its point set.
    // False when already attached or the object is no point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: The selection := the points whose component (linking distance
    // d) holds at most `limit` of the points (a share, 0..1); tells the
    // object. Nothing when not attached.
    virtual void selectBySize(double d, double limit) = 0;
    // slot 2: Adds (region mode other than kRemove) or removes (kRemove) the
    // components a host selection region touches; tells the object.
    virtual void selectComponents(INaxUnknown* region) = 0;
    // slot 3: Does nothing.
    virtual void reserved3() = 0;
    // slot 4: Takes back the object's newest undo step for good (the
    // selection recorded at attach comes back).
    virtual void dropChange() = 0;
};
