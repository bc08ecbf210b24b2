#pragma once
// INaxPickVisibleRect: the host's picker of what is drawn within a small
// rectangle around the mouse, a service looked up by name (a new picker per
// look-up, the caller owns it). Its result is its "INaxPick" part: the hit
// object (INaxPick::pickedObject) and the hit element's index in what the
// node it hit draws (INaxPick::hitIndex); the nodes it may hit are added
// with INaxPick::addNode before the pick.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiEvent;

class INaxPickVisibleRect : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPickVisibleRect";

    // slot 0: Picks at once at the event's position. The flags and the
    // size are the host's (the commands pass 1, 0, 0, -1).
    virtual void pickAt(IGuiEvent* event, int a, int b, int c, int d) = 0;
};
