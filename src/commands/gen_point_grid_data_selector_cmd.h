#pragma once
// GenPointGridDataSelectorCmd ("Best Data Selection", script
// "grid_select_best_data" without parameters): one data selector
// (IPointGridDataSelector) over all active scans together, so that where
// scans overlap only the best data of each place stay selected: each scan's
// selection becomes its best points. Every scan is first brought into world
// coordinates (IGenGfxService::prepareObject), since the selector compares
// the scans' data as they are held. The selections make no undo step of
// their own. Enabled when no command runs, the active objects are scans
// and there are at least two of them.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class GenPointGridDataSelectorCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // State word 0: no dialog.
    GenPointGridDataSelectorCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenPointGridDataSelectorCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    // Selects the best data of the active scans under the busy text
    // "Computing Selection..."; true.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Runs the command at once; answers the container's executeCommand.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs*) override { return true; }
};
