#pragma once
// GenAlignPointGridCmd ("Align Point Grid"): moves a target scan onto the
// single active scan. The target is chosen with the host's object selector
// (a "Target" control in the dialog), which offers the scans that are not
// active. start prepares the active scan (a host "IPointGridProjector",
// held until finish); each Apply prepares the target likewise, registers it
// to the active scan with PointGridAligner in 10 iterations and gives the
// target the new placement result x placement (the result being a
// correction in world coordinates). OK and Cancel keep what was applied.
// Not scriptable; it runs from the program's dialog line.

#include "commands/object_target.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"

class IPointGridProjector;

class GenAlignPointGridCmd : public virtual CompBaseCmdInt {
public:
    // The selector's filter: scans that are not active.
    class ObjFilter : public TargetFilter {
    public:
        bool accepts(INaxDocObject* object) override;
    };

    GenAlignPointGridCmd();
    ~GenAlignPointGridCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenAlignPointGridCmd"; }

    // One scan active and no command running.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // False when the selector finds no target to offer.
    bool start() override;
    void apply() override;
    void finish() override;

private:
    ObjectTarget target_;
    IPtr<IPointGridProjector> projector_;
};
