#pragma once
// GenRecomputeNormalsCmd ("Recompute Normals"): on OK, recomputes the
// normals of every worked point object that has normals, one normal fixer
// per object, from neighbourhoods of the size chosen in the dialog (0 to
// 3, the fixer's levels), each new normal keeping the orientation of the
// one it replaces. The angle and the quadrics option go to the fixer.
// Objects without normals are left as they are; when no object has
// normals, OK fails with a message (there is nothing to recompute).
//
// Before the fixer touches an object's normals, a snapshot of them is
// recorded in the object's history (when it records history), so that the
// host's undo takes the change back. Nothing changes before OK, so cancel
// has nothing to restore.

#include "frame/comp_base_cmd_int.h"

class GenRecomputeNormalsCmd : public virtual CompBaseCmdInt {
public:
    // The dialog's controls.
    static constexpr int kNeighborhood = 0;
    static constexpr int kAngle = 1;
    static constexpr int kQuadrics = 2;

    GenRecomputeNormalsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenRecomputeNormalsCmd"; }

    // No command running and the active objects are points.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool ok() override;
};
