/*
 * Gathers all objects of the command in one selector, lets it choose among them together, and then
 * tells the host that each object changed. The selector must hold every scan before initialize and
 * select run, since the choice is made between scans. A script run takes no arguments and goes
 * through the base's executeCommand.
 */
#include "commands/gen_point_grid_data_selector_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/inax_scan.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_grid_data_selector.h"

GenPointGridDataSelectorCmd::GenPointGridDataSelectorCmd() {
    setText(translated("Best Data Selection"));
    setStateWord(0);
}

bool GenPointGridDataSelectorCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenPointGridDataSelectorCmd::isEnabled(IComponentCommandState* state) {
    // At least two scans are needed because the selection weighs overlapping scans against each
    // other.
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           state->activeObjectCount() >= 2;
}

bool GenPointGridDataSelectorCmd::execute() {
    // A selection the user cancelled leaves every scan's selection as it
    // was and answers false.
    bool selected = true;
    {
        // The inner block bounds the life of the busy indicator and the render guard: both are
        // destroyed before the redraw below is requested.
        BusyIndicator busy(translated("Computing Selection..."));
        RenderSuspendGuard rendering;
        rendering.suspend();
        SPtr<IGenGfxService> gfx;
        IPtr<IPointGridDataSelector> selector = createByName<IPointGridDataSelector>();
        const int n = objectCount();
        if (selector) {
            for (int i = 1; i <= n; ++i) {
                // Preparing comes before adding, so the selector is given the scan in its prepared
                // state.
                if (gfx) gfx->prepareObject(object(i));
                selector->addScan(iNaxScan(object(i)));
            }
            // select runs only after a successful initialize; a false from either becomes the
            // command's answer.
            selected =
                selector->initialize(-1) && selector->select(nullptr, nullptr, nullptr, true);
        }
        for (int i = 1; i <= n; ++i)
            objectChanged(object(i), 0);
    }
    requestRedraw(0);
    return selected;
}

IScriptCommand* GenPointGridDataSelectorCmd::declareScript() {
    ScriptDeclaration script("grid_select_best_data");
    return script.command();
}

bool GenPointGridDataSelectorCmd::runScript(IScriptArgs*, int, int) {
    return executeCommand();
}
