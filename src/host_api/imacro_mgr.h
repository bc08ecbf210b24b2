#pragma once
// IMacroMgr: the host's macro manager, a service looked up by name. Commands
// ask it whether a script or macro is running them, so that an OK reached
// from a script applies the script's values first, and whether the user is
// recording a macro, so that they record what they did.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IMacroMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IMacroMgr";

    // slot 0: With `what` 1: whether a script is running the current command.
    virtual bool check(int what) = 0;
    // slot 1: With `what` 1: whether the user is recording a macro.
    virtual bool isRecording(int what) = 0;
    // slot 2: With `what` 1: whether a script or macro is being played (for
    // the whole of its run, also between its commands, when check answers
    // false).
    virtual bool isActive(int what) = 0;
};
