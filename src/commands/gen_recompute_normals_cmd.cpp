/*
 * Applies a normal fixer to the worked point objects, driven by three values the user sets in a
 * dialog. buildDialog lays out the controls under the ids that ok later reads them by, so the two
 * must change together. ok reads the values once, then takes each object through the same steps:
 * skip it if it has no normals, record a snapshot, attach a new fixer and run it. The result of ok
 * depends on whether normals were found, not on whether a fix succeeded.
 */
#include "commands/gen_recompute_normals_cmd.h"

#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_normal_fixer.h"

GenRecomputeNormalsCmd::GenRecomputeNormalsCmd() {
    setText(translated("Recompute Normals"));
}

bool GenRecomputeNormalsCmd::queryInterface(const char* name, void* context, bool flag) {
    // The command's own class name is tried first; a name it does not match goes on to the base
    // class.
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenRecomputeNormalsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point");
}

void GenRecomputeNormalsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Parameters"), 1);
    builder->addEdit({LumCString::borrowed("Neighborhood"), kNeighborhood},
                     translated("Neighborhood"), 2, 1, 1, 0, 0, 0);
    builder->setIntRange(kNeighborhood, 0, 3, 1);
    // The start value is also the upper bound, so the user can only lower the level.
    builder->setInt(kNeighborhood, 3);
    builder->addEdit({LumCString::borrowed("Angle"), kAngle}, translated("Angle"), 2, 1, 2, 0, 0,
                     0);
    builder->setRange(kAngle, 0.0, 90.0, 1.0, 4, 0);
    builder->setDouble(kAngle, 90.0, 0);
    builder->addCheckBox({LumCString::borrowed("Quadrics"), kQuadrics}, translated("Use Quadrics"));
    builder->endGroup();
    // The command works on OK only.
    builder->showControl(kApplyButtonId, false);
}

bool GenRecomputeNormalsCmd::ok() {
    IGuiDialogBuilder* d = dialog();
    // Without a dialog there are no values to read, so OK succeeds and changes nothing.
    if (!d) return true;
    const int level = d->getInt(kNeighborhood);
    const double angle = d->getDouble(kAngle);
    const bool quadrics = d->getBool(kQuadrics);
    // The count is asked again each pass, as the container may change it.
    int withNormals = 0;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points || !points->hasNormals()) continue;
        // Counted before the fixer is made: an object whose fixer cannot be created or attached
        // still counts as having normals, and keeps the error message below from showing.
        ++withNormals;
        recordNormalsSnapshot(points);
        IPtr<IPointNormalFixer> fixer = createByName<IPointNormalFixer>();
        if (!fixer || !fixer->attach(points)) continue;
        fixer->setFixerFlag(quadrics);
        // A failed or cancelled fix does not stop the next object.
        fixer->fixNormals(level, angle);
    }
    requestRedraw(0);
    if (withNormals > 0) return true;
    // Nothing had normals to recompute: the command did nothing and fails.
    SPtr<IGuiSimpleDlg> messages;
    if (messages)
        messages->showMessage(IGuiSimpleDlg::kError,
                              translated("No object has normals to recompute."),
                              LumWString::space(), 0, 0, 0);
    return false;
}
