#pragma once
// GenOrientNormalsCmd ("Orient Normals"): orients the normals of every
// worked point object consistently, one normal orienter per object
// (objects without normals get them first), and shows each object shaded,
// with faces seen from behind coloured; an object without a point has no
// normal to orient and is left as it is. It runs at once (no dialog).
//
// Before the orienter touches an object's normals, a snapshot of them is
// recorded in the object's history (when it records history), so that the
// host's undo takes the orientation back.

#include "frame/comp_base_cmd_int.h"

class GenOrientNormalsCmd : public virtual CompBaseCmdInt {
public:
    // State word 0: no dialog.
    GenOrientNormalsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenOrientNormalsCmd"; }

    // No command running and the active objects are points.
    bool isEnabled(IComponentCommandState* state) override;
    // Orients every object under the busy text "Orienting normals...". A
    // failed or cancelled orientation does not stop the others. True.
    bool execute() override;
};
