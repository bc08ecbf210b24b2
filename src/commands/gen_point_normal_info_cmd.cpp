/*
 * Reads two facts about the normals of the current point object, puts them as yes or no into one
 * translated message, and ends the edit.
 */
#include "commands/gen_point_normal_info_cmd.h"

#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_points.h"

GenPointNormalInfoCmd::GenPointNormalInfoCmd() {
    setText(translated("Point Normal Info"));
    setStateWord(0);
}

bool GenPointNormalInfoCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenPointNormalInfoCmd::isEnabled(IComponentCommandState* state) {
    // The type test is enough here: the command only reads, and it looks at the current object
    // alone.
    return state && state->activeTypeIs("Point");
}

bool GenPointNormalInfoCmd::execute() {
    INaxPoints* points = iNaxPoints(currentObject());
    SPtr<IGuiSimpleDlg> messages;
    if (messages) {
        // An object without a point part reads as "no". Both words are kept in named variables
        // because translateMessage takes their addresses, so they must live until the text is
        // built.
        const LumWString hasNormals = translated(points && points->hasNormals() ? "yes" : "no");
        const LumWString oriented = translated(hasOrientedNormals(points) ? "yes" : "no");
        LumWString text;
        translateMessage(text, "Normals: %1\nOriented: %2", &hasNormals, &oriented);
        messages->showMessage(IGuiSimpleDlg::kInformation, text, LumWString::space(), 0, 0, 0);
    }
    // The host's code 2 for an edit that changed nothing; it reads as true
    // through this interface.
    endEdit(true);
    return true;
}
