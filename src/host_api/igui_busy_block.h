#pragma once
// IGuiBusyBlock: the host's busy indicator for one long step of a command.
// A command looks the block up (each look-up gives a new block), calls begin
// with the step's text, and keeps the block for the length of the step: the
// indicator lasts until the block's last reference is released. Texts of long
// steps end in ", %1 to abort..." with %1 the theme manager's abort key name
// (IGuiThemeMgr::abortKeyName); an empty text shows the indicator alone.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IGuiBusyBlock : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiBusyBlock";

    // slot 0: Shows the indicator with the text (translated by the caller).
    // `abortable` is 1 when the user may abort the step (the step then asks
    // IGuiBusyState::abortRequested or its progress report), 0 otherwise.
    virtual void begin(const LumWString& text, int abortable) = 0;
};
