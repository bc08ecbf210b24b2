#pragma once
// GenFlipPointGridNormalsCmd ("Flip Normals", script
// "flip_point_grid_normals" without parameters): mirrors the grid rows of
// every scan the command works on (IPointGridFlipper), which turns the
// scans' normals round. Each flip is one undo step of its scan. Enabled
// when no command runs, the active objects are scans and not all of them
// are empty.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class GenFlipPointGridNormalsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // State word 0: no dialog.
    GenFlipPointGridNormalsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenFlipPointGridNormalsCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    // Flips every scan; true.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Runs the command at once; answers the container's executeCommand.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs*) override { return true; }
};
