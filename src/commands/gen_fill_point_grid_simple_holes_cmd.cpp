/*
 * Does its work in one pass with no state kept between runs. runScript() goes through
 * executeCommand() instead of calling execute() itself; execute() walks the active objects,
 * counted from 1, gives each a filler of its own, then asks for one redraw and closes the edit as
 * kept.
 */
#include "commands/gen_fill_point_grid_simple_holes_cmd.h"

#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/inax_scan.h"
#include "tools/ipoint_grid_simple_hole_filler.h"

GenFillPointGridSimpleHolesCmd::GenFillPointGridSimpleHolesCmd() {
    setText(translated("Fill SimpleHoles"));
    setStateWord(0);
}

bool GenFillPointGridSimpleHolesCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenFillPointGridSimpleHolesCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           !state->flag("allObjectsEmpty");
}

bool GenFillPointGridSimpleHolesCmd::execute() {
    // The count is asked again each pass; the tools' answers are not
    // consulted (a refused scan, or one without a single empty cell, stays
    // as it was).
    for (int i = 1; i <= objectCount(); ++i) {
        SPtr<IPointGridSimpleHoleFiller> filler;
        // With no filler to be had the scan is skipped, and the run still redraws, ends the edit
        // and answers true.
        if (!filler) continue;
        filler->attach(iNaxScan(object(i)));
        filler->fill();
    }
    // One redraw after the loop covers all the scans, so none is asked for per scan.
    requestRedraw(0);
    endEdit(true);
    return true;
}

IScriptCommand* GenFillPointGridSimpleHolesCmd::declareScript() {
    ScriptDeclaration script("grid_fill_holes_simple");
    return script.command();
}

bool GenFillPointGridSimpleHolesCmd::runScript(IScriptArgs*, int, int) {
    executeCommand();
    return true;
}
