#pragma once
// IEventService: the host's event queue (a service looked up by name).
//
// Operations in slot order.

#include "frame/nax_object.h"

class IEventService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IEventService";

    // slot 0: Posts an event of that kind to the host (0: long work is
    // about to begin, so the host handles what is pending first).
    virtual void signal(int kind) = 0;
};
