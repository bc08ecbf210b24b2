/*
 * Answers look-ups of the user interface and supplies a fixed prompt tail, which replaces whatever
 * text the caller's string held before.
 */
#include "host/document/recording_update_gui.h"

#include "frame/query_context.h"

bool RecordingUpdateGui::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IUpdateGui*>(this),
                              IUpdateGui::kInterfaceName);
}

void RecordingUpdateGui::promptText(LumWString& text) {
    text = LumWString::fromUtf8("Enter: OK | Esc: Cancel");
}
