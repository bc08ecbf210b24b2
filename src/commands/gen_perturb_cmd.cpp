/*
 * Gives every object a random tilt by changing its placement, leaving its geometry alone. The
 * dialog supplies only the largest angle; OK then makes one pass over the objects, drawing an axis
 * and an angle for each from a single generator created in that call. The old placement is read
 * from the graphics service, combined with the turn and written back. Closing the edit is left to
 * the finish step.
 */
#include "commands/gen_perturb_cmd.h"

#include <numbers>

#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "runtime/lum_random.h"

namespace {

constexpr int kSeed = 42;
constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

GenPerturbCmd::GenPerturbCmd() {
    setText(translated("Perturb"));
}

bool GenPerturbCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenPerturbCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand");
}

void GenPerturbCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString(), 1);
    builder->addEdit({LumCString::borrowed("Angle"), kAngle}, translated("Angle"), 2, 3, 2, 0, 0,
                     0);
    builder->setRange(kAngle, 0.0, 180.0, 0.1, 4, 0);
    builder->setDouble(kAngle, 2.0, 0);
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);
}

bool GenPerturbCmd::ok() {
    SPtr<IGenGfxService> gfx;
    LumRandom random(kSeed);
    IGuiDialogBuilder* d = dialog();
    // Degrees become radians here: the default 2 gives about 0.0349, so angles fall between
    // -0.0349 and 0.0349. Without a dialog the limit is 0.
    const double a = (d ? d->getDouble(kAngle) : 0.0) * kDegree;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* object = this->object(i);
        NaxVector low, high;
        if (object) object->bounds(low, high, 1);
        const NaxVector c((low.x + high.x) * 0.5, (low.y + high.y) * 0.5, (low.z + high.z) * 0.5);
        // Separate statements fix the order of the draws; as arguments of one call they could be
        // evaluated in any order.
        const double x = random.uniform(-1.0, 1.0);
        const double y = random.uniform(-1.0, 1.0);
        const double z = random.uniform(-1.0, 1.0);
        NaxVector axis(x, y, z);
        axis.normalize();
        const double theta = random.uniform(-a, a);
        // The skip comes after the four draws, so an object that is passed over still uses up its
        // share and the later objects keep their rotations.
        if (!gfx || !object) continue;
        const Matrix4 r = Matrix4::rotationAboutAxis(axis, theta);
        Matrix4 m;
        gfx->objectTransform(m, object);
        // No turn leaves the placement exactly as it was (the product
        // could round its translation).
        const Matrix4 moved = theta == 0.0 ? m
                                           : m * Matrix4::translation(c) * r *
                                                 Matrix4::translation(NaxVector(-c.x, -c.y, -c.z));
        gfx->setObjectTransform(object, moved);
    }
    requestRedraw(0);
    return true;
}

void GenPerturbCmd::finish() {
    notifyModelChanged();
    endEdit(false);
}
