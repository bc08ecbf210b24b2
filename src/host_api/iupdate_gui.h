#pragma once
// IUpdateGui: the host's user interface as a whole, a service looked up by
// name: commands ask it to bring its menus and panels up to date after
// they changed what the document holds, and take the common tail of their
// status-bar prompts from it.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IUpdateGui : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IUpdateGui";

    // slot 0: Brings the menus and panels up to date; the commands pass 0.
    virtual void update(int flag) = 0;
    // slot 1: The host's tail of a command prompt (how to end the command),
    // written into `text`.
    virtual void promptText(LumWString& text) = 0;
};
