#pragma once
// IPointColorModifier: removes the per-point colours of a host point object
// or turns them grey, undoably. Made by the interface name
// "IPointColorModifier". Operations in slot order.

#include "frame/nax_object.h"

class INaxPoints;

class IPointColorModifier : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointColorModifier";

    // slot 0: Binds the point object; when it records history, a snapshot
    // of its colours goes to its history at once (one undo step for every
    // change made through the tool). False for null or a tool already
    // attached.
    virtual bool attach(INaxPoints* points) = 0;
    // slot 1: Switches the colours off (the colour object is dropped);
    // answers the positions array's answer. False when not attached.
    virtual bool removeColors() = 0;
    // slot 2: Replaces every colour by its grey value 0.30 r + 0.59 g +
    // 0.11 b; answers the positions array's answer (false without colours).
    // False when not attached.
    virtual bool makeGrey() = 0;
};
