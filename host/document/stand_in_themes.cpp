/*
 * Answers colours by name from a table that the theme's constructor fills and setColor() can
 * change; the themes object owns the single theme and hands it out.
 */
#include "host/document/stand_in_themes.h"

#include "frame/query_context.h"

StandInTheme::StandInTheme() {
    colors_["ColorUnselectedPoints"] = LumColor(0.75f, 0.75f, 0.75f, 1.0f);
    colors_["ColorSelectedPoints"] = LumColor(1.0f, 0.0f, 0.0f, 1.0f);
}

bool StandInTheme::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGuiTheme*>(this),
                              IGuiTheme::kInterfaceName);
}

LumColor StandInTheme::color(const char* name) {
    // A null name is caught before the lookup, which would build a std::string from it; like an
    // unknown name, it gives black with a fourth component of 1.
    const auto found = name ? colors_.find(name) : colors_.end();
    return found == colors_.end() ? LumColor(0.0f, 0.0f, 0.0f, 1.0f) : found->second;
}

bool StandInThemes::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGuiThemes*>(this),
                              IGuiThemes::kInterfaceName);
}
