#pragma once
// A view or input event that the host hands to a command: the mouse position,
// the event's code (257, 259, 294, 295 and 296 are the codes commands test;
// 257 and 259 are the host's select-all and select-none, 294 and 295 its undo
// and redo keys, 296 the space bar) and the modifier keys held.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiEvent : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiEvent";

    virtual int x() = 0;     // slot 0
    virtual int y() = 0;     // slot 1
    virtual int code() = 0;  // slot 2
    // slot 3: The modifier keys held (the host's bit mask); 0 when none.
    virtual int modifiers() = 0;
};
