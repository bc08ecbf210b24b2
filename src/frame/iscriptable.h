#pragma once
// IScriptable: a command that can run from a script. It declares one script
// command with named parameters to the host's script factory, runs from a
// script's argument list, and records its current values for a macro.

#include "frame/nax_object.h"

class IScriptArgs;
class IScriptCommand;

class IScriptable : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScriptable";

    // slot 0: the declared script command; null without the host's script
    // factory or when it makes none.
    virtual IScriptCommand* declareScript() = 0;
    // slot 1: runs the command with the script's arguments (the two further
    // values are not used); false when the container refuses the run.
    virtual bool runScript(IScriptArgs* arguments, int a, int b) = 0;
    // slot 2: writes the current values into the argument list.
    virtual bool recordScript(IScriptArgs* arguments) = 0;
};
