#pragma once
// GenFillPointGridSimpleHolesCmd ("Fill SimpleHoles", script
// "grid_fill_holes_simple" without parameters): closes the single empty
// cells of every active scan's grid in one step, without a dialog, through
// one IPointGridSimpleHoleFiller per scan (which records the scan's undo
// step); a scan without a single empty cell stays as it is, and the run
// still answers true. Enabled when no command runs, the
// active objects are scans and not all of them are empty.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class GenFillPointGridSimpleHolesCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // State word 0: no dialog.
    GenFillPointGridSimpleHolesCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenFillPointGridSimpleHolesCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    // Fills every active scan's simple holes; true.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Runs the command at once (the container's executeCommand); true.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    // Records nothing; true.
    bool recordScript(IScriptArgs*) override { return true; }
};
