#pragma once
// GenPerturbCmd ("Perturb"): turns each of the command's objects by a small
// random rotation about the centre of its own bounding box. Only the
// object's placement changes (through the host's graphics service), never
// its data; the change is part of the command's undo step. The dialog has
// one edit, "Angle" (0 to 180 degrees, 2 at first): the largest rotation.
// OK does the work; the Apply button is hidden. An angle of 0 turns every
// object by nothing, so they stay where they are.
//
// The random generator starts from the seed 42 at every OK, so the same
// objects and angle give the same rotations: object i takes the draws
// 4i - 3 to 4i, an axis (x, y, z each uniform in -1..1, normalised) and an
// angle uniform in -a..a.

#include "frame/comp_base_cmd_int.h"

class GenPerturbCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kAngle = 0;

    GenPerturbCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenPerturbCmd"; }

    // No command running (with or without objects).
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // New placement M T(c) R T(-c) for every object (M its placement, c its
    // box centre in its own coordinates, R the drawn rotation); a redraw.
    bool ok() override;
    // The model-change notice and endEdit(0).
    void finish() override;
};
