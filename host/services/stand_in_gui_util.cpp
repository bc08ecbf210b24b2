/*
 * Save requests are answered at once from the arguments and a cancel switch, and each one is
 * recorded first.
 */
#include "host/services/stand_in_gui_util.h"

#include "frame/lum_wstring.h"
#include "frame/query_context.h"

bool StandInGuiUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGuiUtil*>(this),
                              IGuiUtil::kInterfaceName);
}

bool StandInGuiUtil::saveFileDialog(LumWString& path, int* filterIndex, const LumWString& proposed,
                                    const LumWString& filter) {
    // Recorded before the cancel check, so cancelled dialogs appear in the list too.
    saveDialogs_.push_back({proposed.utf8(), filter.utf8()});
    // On cancel, path and filterIndex keep the values the caller gave them.
    if (cancel_) return false;
    if (path.isEmpty()) path = proposed;
    if (filterIndex) *filterIndex = 1;
    return true;
}
