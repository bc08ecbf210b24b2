#pragma once
// IGuiThemeMgr: the host's theme manager, a service looked up by name. The
// commands take from it the name of the key that aborts a busy step, for
// their busy texts ("Performing uniform sample, %1 to abort...").
//
// Commands that drive a host tool with the mouse also take from it the texts
// of the mouse buttons and of the keys bound to the host's actions, for
// their status-bar prompts.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IGuiThemeMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiThemeMgr";

    // slot 0: Writes the display name of the abort key into `name`; commands
    // pass 1 for `form`.
    virtual void abortKeyName(LumWString& name, int form) = 0;
    // slot 1: Writes the display text of mouse button `button` (0 the left,
    // 1 the right button) into `text`.
    virtual void mouseButtonText(LumWString& text, int button) = 0;
    // slot 2: Writes the display text of the key bound to the host's action
    // named `action` ("Clear All", "Undo", "Redo") into `text`; commands
    // pass 1 for `form`. Empty when no key is bound to it.
    virtual void actionKeyText(LumWString& text, const char* action, int form) = 0;
};
