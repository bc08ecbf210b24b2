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
    // consulted (a refused scan stays as it was). The points the scans
    // gained tell whether any cell was filled.
    int added = 0;
    for (int i = 1; i <= objectCount(); ++i) {
        SPtr<IPointGridSimpleHoleFiller> filler;
        if (!filler) continue;
        INaxScan* scan = iNaxScan(object(i));
        const int before = scan ? scan->pointCount() : 0;
        filler->attach(scan);
        filler->fill();
        added += (scan ? scan->pointCount() : 0) - before;
    }
    requestRedraw(0);
    // A run that filled no cell changed nothing: it fails and says so.
    endEdit(added > 0);
    if (added > 0) return true;
    return refuse("No scan has a single empty cell to fill.");
}

IScriptCommand* GenFillPointGridSimpleHolesCmd::declareScript() {
    ScriptDeclaration script("grid_fill_holes_simple");
    return script.command();
}

bool GenFillPointGridSimpleHolesCmd::runScript(IScriptArgs*, int, int) {
    return executeCommand();
}
