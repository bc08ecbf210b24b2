/*
 * Implements two commands that change how many points are shown: one thins a single object in
 * place, the other merges several into a new one. The thinning command sets its target field in
 * start, once the live count is known, and in ok records the point bits, runs the sampler and then
 * sends the change notices. The merge runs in one pass without a dialog: it fills in missing
 * normals, hands the sources to a selector that writes shared position and normal arrays, hides
 * the sources and builds a new object from the arrays.
 */
#include "commands/gen_reload_points_cmds.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/merged_object.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_object_builder.h"
#include "host_api/inax_points.h"
#include "host_api/inax_progress.h"
#include "host_api/iphase_service.h"
#include "tools/ipoint_data_selector.h"
#include "tools/ipoint_normal_calculator.h"
#include "tools/ipoint_reload_sampler.h"
#include "tools/point_tool_frame.h"

// ---- Reload Points -----------------------------------------------------------------

GenReloadPointsCmd::GenReloadPointsCmd() {
    setText(translated("Reload Points"));
}

bool GenReloadPointsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenReloadPointsCmd::isEnabled(IComponentCommandState* state) {
    // start and ok work on currentObject() alone, hence the demand for a single active object.
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           state->flag("singleObjectActive");
}

void GenReloadPointsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString::empty(), 1);
    builder->addEdit({LumCString::borrowed("Target"), kTarget}, translated("Target"), 2, 1, 1, 0, 0,
                     0);
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);
}

bool GenReloadPointsCmd::start() {
    INaxPoints* points = iNaxPoints(currentObject());
    if (!points) return false;
    const int n = points->liveCount();
    // The range depends on the live count, so it is set here and not in buildDialog. The division
    // is an integer one: 10003 live points start the field at 2500, and fewer than 4 start it at
    // 0.
    if (IGuiDialogBuilder* d = dialog()) {
        d->setIntRange(kTarget, 0, n, kTargetStep);
        d->setInt(kTarget, n / 4);
    }
    return true;
}

bool GenReloadPointsCmd::ok() {
    INaxPoints* points = iNaxPoints(currentObject());
    IGuiDialogBuilder* d = dialog();
    // Nothing has been recorded or deleted yet at this point, so leaving early keeps the object as
    // it was.
    if (!points || !d) return true;
    // A target of 0 is taken as 1: the sampler keeps about one point.
    const int target = d->getInt(kTarget);
    IPtr<IPointReloadSampler> sampler = createByName<IPointReloadSampler>();
    if (!sampler) return true;
    // The sampler deletes every point it does not keep: the bits go to the
    // history first, so that undo brings the points back.
    if (points->historyEnabled()) recordPointHistoryState(points, IPointHistoryState::kBitVectors);
    sampler->attach(points);
    // A target at or above the live count keeps every point.
    sampler->sampleCount(target);
    // The notices follow the sampling, so whoever reacts to them finds the reduced point set.
    points->selectionChanged();
    points->pointsChanged();
    notifyModelChanged();
    return true;
}

// ---- Merge Points Debug ------------------------------------------------------------

namespace {

// Whether the user cancelled the running command.
bool userCancelled() {
    SPtr<INaxProgress> progress;
    // Without a progress service nothing can have been cancelled, and the answer is false.
    return progress && progress->isCancelled();
}

}  // namespace

GenMergePointsDebugCmd::GenMergePointsDebugCmd() {
    setText(translated("Merge Points Debug"));
    setStateWord(0);
}

bool GenMergePointsDebugCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenMergePointsDebugCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           state->activeObjectCount() >= 2;
}

bool GenMergePointsDebugCmd::execute() {
    BusyIndicator busy(translated("Merging..."));
    {
        // The inner block drops the service pointer before the long merge begins.
        SPtr<IGenGfxService> graphics;
        if (graphics) graphics->prepare();
    }
    IPtr<IPointDataSelector> selector = createByName<IPointDataSelector>();
    // In the sources' precision, so that points far from zero keep theirs.
    IPtr<RealPArray> positions(newResultPositions(*this));
    IPtr<LumNormal4Array> normals(new LumNormal4Array(20));
    bool oriented = false;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points) continue;
        if (!points->hasNormals()) {
            // Recorded while the object still has no normals, so that its history holds the state
            // before the computation.
            recordNormalsSnapshot(points);
            IPtr<IPointNormalCalculator> calculator = createByName<IPointNormalCalculator>();
            // A cancelled computation ends the command: nothing is merged.
            if (calculator && calculator->attach(points) &&
                !calculator->computeNormals(false, true) && userCancelled())
                return false;
        }
        // Reached also when the normals could not be computed for a reason other than a cancel:
        // such an object still takes part in the merge.
        if (selector) selector->addSource(points);
    }
    if (selector) {
        // The match distance scales with the container: a measure of 250 gives 2.5.
        selector->setThreshold(measure(1) * 0.01);
        // A cancelled merge has taken back what it gave out: no "Merged".
        if (!selector->run(positions.get(), normals.get(), &oriented)) return false;
    }
    // The sources are hidden before the merged object is known to exist, which is why the failure
    // branch below has to show them again.
    for (int i = 1; i <= objectCount(); ++i) {
        if (INaxPoints* points = iNaxPoints(object(i))) points->pointsChanged();
        object(i)->setVisible(0);
    }
    IPtr<INaxPoints> merged = newHostObject<INaxPoints>();
    if (!merged) {
        // Nothing to put the merge into: the sources come back.
        for (int i = 1; i <= objectCount(); ++i)
            object(i)->setVisible(1);
        SPtr<IGuiSimpleDlg> messages;
        if (messages)
            messages->showMessage(IGuiSimpleDlg::kError,
                                  translated("The merged points could not be created."),
                                  LumWString::fromUtf8(" "), 0, 0, 0);
        requestRedraw(0);
        return false;
    }
    merged->setPositions(positions.get());
    // The selector sets oriented during its run, so the flag describes the very normals that are
    // handed over here.
    merged->setNormals(normals.get(), oriented);
    SPtr<IPhaseService> phases = phaseService();
    SPtr<INaxObjectBuilder> builder;
    if (builder) {
        // A missing phase service is passed on as a null phase. The geometry is set between create
        // and commit, so the object is complete when it is committed.
        builder->create(phases ? phases->pointPhase() : nullptr, translated("Merged"), 1);
        builder->setGeometry(merged.get());
        builder->commit(1);
    }
    requestRedraw(0);
    return true;
}
