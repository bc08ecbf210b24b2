#pragma once
// IStateMgr: the host's interaction states. A command that needs the host
// to behave differently while it runs enters a named state at start and
// leaves it at finish ("SelectionCmd": the view's mouse and keys select
// points for the command). Looked up by name.
//
// Operations in slot order.

#include "frame/lum_cstring.h"
#include "frame/nax_object.h"

class IStateMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IStateMgr";

    // slot 0: The host enters the state of that name.
    virtual void enterState(const LumCString& name) = 0;
    // slot 1: The host leaves the state of that name.
    virtual void leaveState(const LumCString& name) = 0;
};
