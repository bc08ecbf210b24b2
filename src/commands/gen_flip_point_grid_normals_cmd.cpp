/*
 * Flips the normals of the active scans in one pass without a dialog, using a new flipper object
 * for each scan. The menu reaches execute through the command frame, and a script reaches it
 * through executeCommand, so both share the same work, redraw and closing of the edit.
 */
#include "commands/gen_flip_point_grid_normals_cmd.h"

#include "commands/command_frame.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/inax_scan.h"
#include "tools/ipoint_grid_flipper.h"

GenFlipPointGridNormalsCmd::GenFlipPointGridNormalsCmd() {
    setText(translated("Flip Normals"));
    setStateWord(0);
}

bool GenFlipPointGridNormalsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenFlipPointGridNormalsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           !state->flag("allObjectsEmpty");
}

bool GenFlipPointGridNormalsCmd::execute() {
    // The count is asked again each pass.
    for (int i = 1; i <= objectCount(); ++i) {
        IPtr<IPointGridFlipper> flipper = createByName<IPointGridFlipper>();
        // A scan whose flipper cannot be created is skipped without affecting the result: the edit
        // still ends with true and the command answers true.
        if (!flipper) continue;
        flipper->attach(iNaxScan(object(i)));
        flipper->flip();
    }
    requestRedraw(0);
    endEdit(true);
    return true;
}

IScriptCommand* GenFlipPointGridNormalsCmd::declareScript() {
    ScriptDeclaration script("flip_point_grid_normals");
    return script.command();
}

bool GenFlipPointGridNormalsCmd::runScript(IScriptArgs*, int, int) {
    return executeCommand();
}
