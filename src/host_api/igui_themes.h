#pragma once
// IGuiThemes: the host's colour themes, a service looked up by name; the
// current theme (IGuiTheme) gives the colours the host draws with, by name
// ("ColorUnselectedPoints": points that are not selected).
//
// Operations in slot order.

#include "frame/nax_object.h"

class LumColor;

class IGuiTheme : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiTheme";

    // slot 0: The colour of that name; opaque black for a name the theme
    // does not know.
    virtual LumColor color(const char* name) = 0;
};

class IGuiThemes : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiThemes";

    // slot 0: The theme in use, borrowed.
    virtual IGuiTheme* currentTheme() = 0;
};
