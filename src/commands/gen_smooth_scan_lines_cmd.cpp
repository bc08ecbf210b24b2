/*
 * Drives one line smoother per active object through a preview: start creates and attaches them,
 * apply runs them with the dialog's factor, ok commits and cancel reverts. The array holds raw
 * pointers with hand-counted references, so releaseAll, called from start, finish and the
 * destructor, is the one place that gives them back.
 */
#include "commands/gen_smooth_scan_lines_cmd.h"

#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_line_tools.h"

GenSmoothScanLinesCmd::GenSmoothScanLinesCmd() {
    setText(translated("Smooth Scanlines"));
}

GenSmoothScanLinesCmd::~GenSmoothScanLinesCmd() {
    releaseAll();
}

bool GenSmoothScanLinesCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenSmoothScanLinesCmd::isEnabled(IComponentCommandState* state) {
    // The scan-line flag is not asked: a smoother leaves a point set without
    // lines as it is.
    return state && !state->flag("inCommand") && state->activeTypeIs("Point");
}

void GenSmoothScanLinesCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString::empty(), 1);
    builder->addEdit({LumCString::borrowed("Smooth"), kSmooth}, translated("Smooth"), 3, 1, 2, 0, 0,
                     0);
    builder->setRange(kSmooth, 1, 100, 0.1, 4, 0);
    builder->setDouble(kSmooth, 3, 0);
    builder->endGroup();
}

void GenSmoothScanLinesCmd::releaseAll() {
    // Each slot is nulled and the count set to 0, so a second call, such as the destructor's after
    // finish, finds nothing to release twice.
    for (int k = smoothers_.count(); k >= 1; --k) {
        if (smoothers_[k]) smoothers_[k]->release();
        smoothers_[k] = nullptr;
    }
    smoothers_.setCount(0);
}

bool GenSmoothScanLinesCmd::start() {
    releaseAll();
    for (int k = 1; k <= objectCount(); ++k) {
        INaxPoints* points = iNaxPoints(object(k));
        IPtr<IPointLineSmoother> smoother = createByName<IPointLineSmoother>();
        IPointLineSmoother* held = smoother.get();
        // The IPtr gives up its own reference at the end of this pass; the extra one keeps the
        // smoother alive in the array.
        if (held) held->addRef();
        // A null is pushed too when no smoother could be made, hence the null tests in the later
        // loops.
        smoothers_.push(held);
        if (held && points) held->attach(points);
    }
    return true;
}

void GenSmoothScanLinesCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    const double factor = d ? d->getDouble(kSmooth) : 3.0;
    for (int k = 1; k <= smoothers_.count(); ++k)
        if (smoothers_[k]) smoothers_[k]->run(factor);
    requestRedraw(0);
}

bool GenSmoothScanLinesCmd::ok() {
    // Nothing is smoothed here: commit settles what the applies have done, and the references stay
    // until finish.
    for (int k = 1; k <= smoothers_.count(); ++k)
        if (smoothers_[k]) smoothers_[k]->commit();
    return true;
}

bool GenSmoothScanLinesCmd::cancel() {
    for (int k = 1; k <= smoothers_.count(); ++k)
        if (smoothers_[k]) smoothers_[k]->cancel();
    return true;
}

void GenSmoothScanLinesCmd::finish() {
    releaseAll();
}
