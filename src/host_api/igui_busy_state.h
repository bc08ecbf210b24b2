#pragma once
// IGuiBusyState: the host's state of the running busy step, a service looked
// up by name: whether the user asked to abort it, and the prompt shown to the
// user while a command waits for input in the view.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IGuiBusyState : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiBusyState";

    // slot 0: Whether the user asked to abort the busy step (also called
    // isAborted by the point smoother tool).
    virtual bool abortRequested() = 0;
    // slot 1: Shows the text (translated by the caller) as the prompt.
    virtual void setPrompt(const LumWString& text) = 0;
};
