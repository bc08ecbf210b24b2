/*
 * Ranks each object's points once and afterwards only changes how many of them are kept. start
 * fills samplers_ with one entry per object, in object order; apply hands the dialog's percentage
 * to each sampler, ok finishes them and cancel resets them. Null entries mark objects that are
 * passed over in all three. finish drops the samplers, so ok or cancel has to run before it.
 */
#include "commands/gen_curvature_sample_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/gen_random_sample_cmd.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_status_bar.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_curvature_sampler.h"

namespace {

constexpr const char kCurvatureSampleSource[] = "gen/gensamplecmd";
constexpr int kLineThemeMgr = 402;
constexpr int kLineStatusBar = 446;

}  // namespace

GenCurvatureSampleCmd::GenCurvatureSampleCmd() {
    setText(translated("Curvature Sample"));
}

GenCurvatureSampleCmd::~GenCurvatureSampleCmd() = default;

bool GenCurvatureSampleCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenCurvatureSampleCmd::isEnabled(IComponentCommandState* state) {
    return pointCommandEnabled(state, false);
}

void GenCurvatureSampleCmd::buildDialog(IGuiDialogBuilder* builder) {
    buildSamplePercentageDialog(builder);
}

bool GenCurvatureSampleCmd::start() {
    // Entries left from an earlier start would shift the new ones, since append adds at the end.
    samplers_.releaseAll();
    if (IGuiDialogBuilder* d = dialog()) d->prepare(1);
    int ranked = 0;
    {
        // The enclosing block ends the indicator before apply runs.
        BusyIndicator busy(
            abortableBusyText("Computing local curvature values... (Press %1 to exit)",
                              kCurvatureSampleSource, kLineThemeMgr),
            1);
        const int n = objectCount();
        LumProgressSplit split(n);
        for (int i = 1; i <= n; ++i) {
            INaxDocObject* o = object(i);
            INaxPoints* points = iNaxPoints(o);
            IPtr<IPointCurvatureSampler> sampler;
            if (points) {
                sampler = createByName<IPointCurvatureSampler>();
                // A failed or aborted ranking answers a negative percentage;
                // that object keeps no sampler and stays as it is.
                if (sampler && (!sampler->attach(points) || sampler->percentage() < 0.0)) {
                    sampler->reset();
                    sampler.release();
                }
            }
            // A null is appended too, so that entry i always belongs to object i. If the second of
            // three objects fails, the list is sampler, null, sampler, and apply still reaches
            // object 3 at index 3.
            samplers_.append(sampler.get());
            if (sampler) {
                objectChanged(o, 0);
                ++ranked;
            }
            // Stepped for every object, ranked or not, because the split was made for all n.
            split.step();
        }
        split.finish();
    }
    if (ranked == 0) {
        // No sampler exists here, so nothing needs resetting before the command is ended.
        finish();
        return false;
    }
    // Set before apply, which takes its percentage from the dialog and not from an argument.
    if (IGuiDialogBuilder* d = dialog()) d->setDouble(kPercentage, 100.0, 0);
    apply();
    // The ranking's progress is over: the progress line starts anew.
    SPtr<IGuiStatusBar> statusBar;
    if (statusBar)
        statusBar->resetProgress(0);
    else
        naxAssert("theStatusBar", kCurvatureSampleSource, kLineStatusBar);
    return true;
}

void GenCurvatureSampleCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    const double percentage = d->getDouble(kPercentage);
    // A refused value leaves the samplers at their last percentage and causes no redraw.
    if (!validSamplePercentage(percentage)) return;
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointCurvatureSampler* sampler = samplers_.at(i)) {
            sampler->setPercentage(static_cast<float>(percentage));
            objectChanged(object(i), 0);
        }
    }
    requestRedraw(0);
    notifyModelChanged();
}

bool GenCurvatureSampleCmd::ok() {
    BusyIndicator busy;
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointCurvatureSampler* sampler = samplers_.at(i)) {
            // The sampler finishes first, and only then is the object's change closed and the
            // object reported as changed.
            sampler->finish();
            if (INaxDocObject* o = object(i)) o->endChange(0);
            objectChanged(object(i), 0);
        }
    }
    endEdit(true);
    return true;
}

bool GenCurvatureSampleCmd::cancel() {
    BusyIndicator busy(translated("Restoring initial state..."));
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointCurvatureSampler* sampler = samplers_.at(i)) {
            // The same reset that start uses on a failed ranking; here it takes back the
            // percentages applied since start.
            sampler->reset();
            objectChanged(object(i), 0);
        }
    }
    requestRedraw(0);
    notifyModelChanged();
    endEdit(false);
    return true;
}

void GenCurvatureSampleCmd::finish() {
    // Releasing only lets go of the samplers; keeping or restoring the points is left to ok and
    // cancel.
    samplers_.releaseAll();
    endActive();
}

void GenCurvatureSampleCmd::onNumberChanged(int, double, int) {
    // The value takes effect on apply.
}

IScriptCommand* GenCurvatureSampleCmd::declareScript() {
    return declareSamplePercentageScript("curvature_sample");
}

bool GenCurvatureSampleCmd::runScript(IScriptArgs* arguments, int, int) {
    // Checked before the run begins: a refused value ranks nothing.
    const double percentage = scriptSamplePercentage(arguments);
    if (!validSamplePercentage(percentage)) return false;
    if (!beginScriptRun()) return false;
    // The script value travels through the dialog control, replacing the 100 that start puts
    // there, so it must be set after the run has begun and before apply reads it.
    if (IGuiDialogBuilder* d = dialog()) d->setDouble(kPercentage, percentage, 0);
    apply();
    return endScriptRun();
}

bool GenCurvatureSampleCmd::recordScript(IScriptArgs* arguments) {
    // Records from the dialog, the same place apply reads the percentage.
    return recordSamplePercentage(arguments, dialog());
}
