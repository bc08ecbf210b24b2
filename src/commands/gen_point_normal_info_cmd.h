#pragma once
// GenPointNormalInfoCmd ("Point Normal Info"): tells, in the host's message
// dialog, whether the current point object has normals and whether they
// are oriented ("Normals: yes\nOriented: no"). It runs at once (no dialog)
// and changes nothing.

#include "frame/comp_base_cmd_int.h"

class GenPointNormalInfoCmd : public virtual CompBaseCmdInt {
public:
    // State word 0: no dialog.
    GenPointNormalInfoCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenPointNormalInfoCmd"; }

    // The active objects are points.
    bool isEnabled(IComponentCommandState* state) override;
    // Shows the message (nothing without the host's message dialog), then
    // ends the edit. True.
    bool execute() override;
};
