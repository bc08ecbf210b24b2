#pragma once
// A view or input event that the host hands to a command: the mouse position
// and the event's code (257, 259, 294, 295 and 296 are the codes commands
// test; 294 and 295 are the host's undo and redo keys, 296 the space bar).

#include "frame/nax_object.h"

class IGuiEvent : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiEvent";

    virtual int x() = 0;
    virtual int y() = 0;
    virtual int code() = 0;
};
