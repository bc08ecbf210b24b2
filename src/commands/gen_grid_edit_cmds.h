#pragma once
// The grid edit commands that remove points of the active scans in one step,
// without a dialog, each also run from a script by its name without
// parameters:
//   GenDeleteGridQuadsCmd ("Delete Points", "grid_delete") and
//   GenEraseGridQuadsCmd ("Erase Cells", "grid_erase"): the selected points
//   leave every scan (INaxScan::removeSelected);
//   GenCropGridQuadsCmd ("Crop Points", "grid_crop"): every point that is
//   not selected leaves (INaxScan::removePoints).
// Each is enabled when no command runs, the active objects are scans and
// some object has selected points. The scans record the undo step of the
// removal themselves.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class GenDeleteGridQuadsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // State word 0: no dialog.
    GenDeleteGridQuadsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenDeleteGridQuadsCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    // Removes the selected points of every active scan; true.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Runs the command at once (the container's executeCommand); true.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    // Records nothing; true.
    bool recordScript(IScriptArgs*) override { return true; }

protected:
    const char* scriptName_ = "grid_delete";
};

class GenEraseGridQuadsCmd : public GenDeleteGridQuadsCmd {
public:
    GenEraseGridQuadsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenEraseGridQuadsCmd"; }
};

class GenCropGridQuadsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // State word 0: no dialog.
    GenCropGridQuadsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenCropGridQuadsCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    // Removes the points that are not selected from every active scan;
    // true.
    bool execute() override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs*) override { return true; }
};
