#pragma once
// IGuiThemeMgr: the host's theme manager, a service looked up by name. The
// commands take from it the name of the key that aborts a busy step, for
// their busy texts ("Performing uniform sample, %1 to abort...").
//
// Operations in slot order; the further texts of the theme manager (mouse
// button and action key texts) come with the commands that show them.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IGuiThemeMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiThemeMgr";

    // slot 0: Writes the display name of the abort key into `name`; commands
    // pass 1 for `form`.
    virtual void abortKeyName(LumWString& name, int form) = 0;
};
