#pragma once
// GenGridEnvelCmd ("Envel", script "grid_envel" without parameters): turns
// every scan the command works on into a mesh, two triangles per grid cell
// (IPointGridEnveler). A scan that gives no triangle stays a scan; when no
// scan gives one the command fails, with a message, having changed nothing.
// The objects get their mesh through the host's object updater, whose change
// is one step of the document's history: undo gives them their scans back.
// Enabled when no command runs, the active objects are scans and not all
// of them are empty.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class GenGridEnvelCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // State word 0: no dialog.
    GenGridEnvelCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenGridEnvelCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    // Envels every scan (see above); false when none gave a mesh.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Runs the command at once (the container's executeCommand) and answers
    // what it answered.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs*) override { return true; }
};
