#pragma once
// IScriptEngine: the host's script engine, a service looked up by name.
// Commands ask it whether a script is running, so that a scripted run does
// not overwrite what the user's own runs remembered.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IScriptEngine : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScriptEngine";

    // slot 0: Whether a script is running now.
    virtual bool isRunning() = 0;
};
