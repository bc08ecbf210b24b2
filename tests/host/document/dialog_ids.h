#pragma once
// A dialog control's key and id as the commands pass them.

#include "host_api/igui_dialog_builder.h"

inline GuiControlId idOf(const char* name, int id) {
    return {LumCString::borrowed(name), id};
}
