#pragma once
// The commands that change the resolution of the active scans' grids:
//   GenSubdividePointGridCmd ("Refine", script "refine_point_grid", no
//   dialog): refines every scan's grid through an "IPointGridSubdivider",
//   one progress part per object;
//   GenResamplePointGridCmd ("Resample Scan", dialog only): on OK resamples
//   every scan's grid with the dialog's "Step" (1 to 100) through an
//   "IPointGridResampler". A step of 1 leaves the scans as they are (OK
//   answers true). A step at or above a scan's row or column count is
//   refused (an error message naming the step, and the counts; OK answers
//   false) before any scan changes.
//   GenScanInfoCmd ("Scan Info", no dialog): shows the name and the
//   acquisition settings of the one active scan in a message box.
// Refine and Resample Scan are enabled when no command runs, the active
// objects are scans and not all empty; Resample Scan wants exactly one
// active object as well, Scan Info one active scan.
// The scans record the undo steps themselves.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class GenSubdividePointGridCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // State word 0: no dialog.
    GenSubdividePointGridCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSubdividePointGridCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Runs the command at once (the container's executeCommand); true.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs*) override { return true; }
};

class GenResamplePointGridCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kStep = 0;

    GenResamplePointGridCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenResamplePointGridCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool ok() override;
};

class GenScanInfoCmd : public virtual CompBaseCmdInt {
public:
    // State word 0: no dialog.
    GenScanInfoCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenScanInfoCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    // "Name: <name>", an empty line, then "Sampling: ", "Hole Filling: " and
    // "Reduce Noise: <size> <type>", one line each; true.
    bool execute() override;
};
