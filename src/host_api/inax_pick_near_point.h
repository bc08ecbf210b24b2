#pragma once
// INaxPickNearPoint: the host's picker of the point nearest the mouse, a
// service looked up by name (a new picker per look-up, the caller owns
// it). Its result is its "INaxPick" part (point numbers from 1).
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiEvent;

class INaxPickNearPoint : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPickNearPoint";

    // slot 0: Picks the point nearest the event's mouse position.
    virtual void pick(IGuiEvent* event) = 0;
};
