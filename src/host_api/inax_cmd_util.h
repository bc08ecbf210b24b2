#pragma once
// INaxCmdUtil: the host's help for commands (a service looked up by name).
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxCmdUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCmdUtil";

    // slot 0: Readies the host for a command about to do long work on the
    // active objects.
    virtual void prepare() = 0;
};
