/*
 * Merges two or more scans into one polygon object. start measures the scans and fills the dialog,
 * ok copies the settings into members and calls runMerge, and finish closes the edit. runMerge
 * reloads, smooths and registers the scans as asked, then merges them in memory or through
 * temporary files, depending on the memory plan. Both ways set the sources aside before the later
 * stages and meet again in commitMerged, which creates the object and then disposes of the
 * sources. Aborting is polled between stages; once the sources are set aside, an early exit must
 * pass through restoreSources.
 */
#include "commands/gen_combine_point_grids_cmd.h"

#include <cmath>
#include <utility>
#include <vector>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/merge_memory_plan.h"
#include "commands/merged_object.h"
#include "commands/sub_object_carry_over.h"
#include "data/points/lum_normal2_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/adopt_reference.h"
#include "frame/host_hook.h"
#include "frame/inax_progress_object.h"
#include "frame/lum_wstring_stack.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/box3.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/ievent_service.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_doc.h"
#include "host_api/iglobal_aligner.h"
#include "host_api/iglobal_aligner_util.h"
#include "host_api/igui_busy_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/igui_status_bar.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_cmd_util.h"
#include "host_api/inax_data_receiver.h"
#include "host_api/inax_datum_sub_object.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_envel_util.h"
#include "host_api/inax_gui_persistence.h"
#include "host_api/inax_mesh.h"
#include "host_api/inax_object_builder.h"
#include "host_api/inax_object_remover.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_sub_object.h"
#include "host_api/inax_sub_object_mgr.h"
#include "host_api/inax_target_tri_widget.h"
#include "host_api/iphase_service.h"
#include "host_api/ipoint_enveler.h"
#include "host_api/ipoint_spacing_finder.h"
#include "host_api/iscript_factory.h"
#include "host_api/isystem_util.h"
#include "host_api/sub_object_kinds.h"
#include "runtime/lum_progress_split.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_grid_data_selector.h"
#include "tools/ipoint_grid_reloader.h"
#include "tools/ipoint_grid_smoother.h"
#include "tools/ipoint_merger.h"
#include "tools/ipoint_smoother.h"

namespace {

constexpr char kSource[] = "gen/genpointgridcmds";
constexpr char kBytePerPoint[] = "Advanced/Envel Byte Per Point";
constexpr char kLargeDataFlag[] = "Advanced/LDH Flag";
// The position of "Auto" in the global noise list, after None (0), Min (1), Medium (2) and Max
// (3).
constexpr int kNoiseAuto = 4;

int settingInt(const char* key) {
    SPtr<IDataStore> settings;
    // Without a settings store a setting reads as 0, so flags count as switched off.
    return settings ? settings->getInt(key, nullptr) : 0;
}

std::int64_t availableMemory() {
    SPtr<ISystemUtil> system;
    return system ? system->availableMemory() : 0;
}

bool largeDataAllowed() {
    SPtr<ISystemUtil> system;
    // A missing system service counts as consent here, whereas availableMemory then reports 0
    // bytes.
    return !system || system->largeDataCheck();
}

void showMergeMessage(const LumWString& text) {
    if (SPtr<IGuiSimpleDlg> message; message)
        message->showMessage(1, text, LumWString::fromUtf8(" "), 0, 0, 0);
}

void setBusyPrompt(const char* message) {
    SPtr<IGuiBusyState> busy;
    if (busy) busy->setPrompt(abortableBusyText(message, kSource, 0));
}

// The parts of one weighted progress range that have a share: a weight of
// 0 takes none and is left out.
class WeightedSteps {
public:
    // Keeps the positive weights and closes the list with a 0 as its end mark. Weights {0, 0, 5,
    // 3} become {5, 3, 0}, so two parts share the range. If no weight is positive, only the 0 is
    // left and the split is never begun.
    explicit WeightedSteps(std::vector<float> weights) {
        for (float w : weights)
            if (w > 0) weights_.push_back(w);
        weights_.push_back(0);
        if (weights_.size() > 1) split_.begin(weights_.data());
    }
    // Ends a part that had a share.
    void done(bool hadShare) {
        // The caller must pass the same condition that decided the weight; otherwise the progress
        // of later parts is booked on the wrong share.
        if (hadShare) split_.step();
    }

private:
    // Declared before split_ and so destroyed after it: the array given to begin lives as long as
    // the split does.
    std::vector<float> weights_;
    LumProgressSubdivide split_;
};

}  // namespace

// Both services are fetched once here and may be null, so the methods below test them before
// calling them.
GenCombinePointGridsCmd::GenCombinePointGridsCmd()
    : targetWidget_(SPtr<INaxTargetTriWidget>()), persistence_(SPtr<INaxGuiPersistence>()) {
    setText(translated("Merge Scans"));
}

GenCombinePointGridsCmd::~GenCombinePointGridsCmd() = default;

bool GenCombinePointGridsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenCombinePointGridsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           !state->flag("allObjectsEmpty") && state->activeObjectCount() >= 2;
}

void GenCombinePointGridsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->addCheckBox({LumCString::borrowed("Reload"), kReload}, translated("Reload Full Data"));
    LumWStringStack levels;
    for (const char* level : {"None", "Min", "Medium", "Max"})
        levels.push(translated(level));
    builder->addComboBox({LumCString::borrowed("SmoothPreMerge"), kLocalNoise},
                         translated("Local Noise Reduction"), &levels, 0, 1, 0, 1, 0, 12, 0, 0);
    builder->addCheckBox({LumCString::borrowed("GlobalReg"), kGlobalReg},
                         translated("Global Registration"));
    builder->beginIndent();
    builder->addEdit({LumCString::borrowed("MaxErr"), kMaxDeviation}, translated("Max Deviation"),
                     3, 1, 3, 0, 0, 0);
    builder->setRange(kMaxDeviation, 0.0, 1.0, 0.00001, 4, 0);
    builder->addEdit({LumCString::borrowed("MaxIter"), kMaxIterations},
                     translated("Max Iterations"), 3, 1, 1, 0, 0, 0);
    builder->setIntRange(kMaxIterations, 1, 1000, 1);
    builder->endIndent();
    // Auto is added only after the local noise list was handed over, so that list was passed with
    // four levels and only the global one with five.
    levels.push(translated("Auto"));
    builder->addComboBox({LumCString::borrowed("Smooth"), kGlobalNoise},
                         translated("Global Noise Reduction"), &levels, 0, 1, 0, 1, 0, 12, 0, 0);
    builder->addCheckBox({LumCString::borrowed("KeepPoints"), kKeepPoints},
                         translated("Keep Original Data"));
    builder->addCheckBox({LumCString::borrowed("DeleteIslands"), kDeleteIslands},
                         translated("Delete Small Components"));
    builder->endGroup();
    if (targetWidget_) {
        targetWidget_->init(1);
        targetWidget_->addToDialog(builder);
    }
    builder->setBool(kDeleteIslands, true);
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);
    // Reload Full Data is not among the stored settings: start sets it anew from the scans each
    // time.
    if (INaxGuiPersistence* p = persistence_.get()) {
        p->attach(builder, LumCString::borrowed("Merge Scans"));
        p->addBool(kGlobalReg, LumCString::borrowed("Global Registration"), true);
        p->addDouble(kMaxDeviation, LumCString::borrowed("Max Deviation"), 1e-6);
        p->addInt(kMaxIterations, LumCString::borrowed("Max Iterations"), 100);
        p->addInt(kGlobalNoise, LumCString::borrowed("Global Noise Reduction"), 0);
        p->addInt(kLocalNoise, LumCString::borrowed("Local Noise Reduction"), 0);
        if (targetWidget_) targetWidget_->persistWith(p);
        p->addInt(kKeepPoints, LumCString::borrowed("Keep Original Data"), 1);
        p->addInt(kDeleteIslands, LumCString::borrowed("Delete Small Components"), 1);
    }
}

void GenCombinePointGridsCmd::updateRegistrationControls() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    const bool on = d->getBool(kGlobalReg);
    d->setEnabled(kMaxDeviation, on, kAnyControlState);
    d->setEnabled(kMaxIterations, on, kAnyControlState);
}

void GenCombinePointGridsCmd::onToggle(int id, int) {
    if (id == kGlobalReg) updateRegistrationControls();
}

// Estimates the point spacing from the first scan alone: its points are gathered in a temporary
// object, which the spacing finder then measures. The result is 0 when there is no object to read,
// or when the points object or the finder is not available.
double GenCombinePointGridsCmd::estimateSpacing() {
    IPtr<INaxPoints> points = newHostObject<INaxPoints>();
    if (!points || objectCount() < 1) return 0.0;
    INaxScan* first = iNaxScan(object(1));
    // In the first scan's precision: floats would hold data far from zero
    // only to a coarse step, and the spacing with them.
    IPtr<RealPArray> positions(newPositionArray(first && holdsDoubles(first->points()), 16));
    points->setPositions(positions.get());
    // The identity matrix leaves the points in the scan's own coordinates. The merger lives only
    // inside this if, so it is let go before the finder starts.
    if (IPtr<IPointMerger> merger = createByName<IPointMerger>();
        merger && merger->attach(points.get()))
        merger->addScanPoints(static_cast<INaxUnknown*>(first), *Matrix4::identity(), nullptr);
    if (INaxProgressObject* progress = QueryCast<INaxProgressObject>(points.get()).get())
        progress->setRangePercent(0, 100);
    SPtr<IPointSpacingFinder> finder;
    if (!finder) return 0.0;
    finder->setPoints(points.get());
    return finder->spacing(1);
}

// The order matters: the stored settings go into the controls first, then the scans are measured,
// and only then are the settings read and the widget given the values that depend on the
// measuring. The flags for the coming run are reset last.
bool GenCombinePointGridsCmd::start() {
    if (persistence_) persistence_->restore();
    const std::int64_t budget = mergePointBudget(availableMemory(), settingInt(kBytePerPoint));
    if (SPtr<IGenGfxService> gfx; gfx)
        for (int i = 1; i <= objectCount(); ++i)
            gfx->prepareObject(object(i));
    std::int64_t total = 0;
    double diagonals = 0.0;
    reloadFullData_ = false;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxScan* scan = iNaxScan(object(i));
        if (!scan) continue;
        if (RealPArray* p = scan->points()) total += p->size();
        // One scan with full data is enough to offer the reload for the whole merge.
        if (scan->hasFullData()) reloadFullData_ = true;
        scan->prepareBounds();
        Box3 box;
        scan->bounds(box, 1);
        if (!box.isEmpty()) diagonals += box.diagonal();
    }
    // This is 0.4 percent of the mean box diagonal: two scans with diagonals 100 and 300 give 400
    // * 0.004 / 2 = 0.8. A scan with an empty box adds no length but still counts in the divisor.
    removeOverlapMaxDist_ = objectCount() > 0 ? diagonals * 0.004 / objectCount() : 0.0;
    // This is a first estimate from the points now loaded; runMerge decides again with the
    // confirmed settings.
    largeData_ = total > budget || settingInt(kLargeDataFlag) != 0;
    if (largeData_ && !largeDataAllowed()) return false;
    if (SPtr<INaxCmdUtil> util; util) util->prepare();
    SPtr<INaxDoc> doc;
    INaxDocObject* active = doc ? doc->activeObject(0, 0) : nullptr;
    sourceId_ = active ? active->id() : 0;
    IGuiDialogBuilder* d = dialog();
    if (d) {
        globalNoiseLevel_ = d->getInt(kGlobalNoise);
        localNoiseLevel_ = d->getInt(kLocalNoise);
        globalRegistration_ = d->getBool(kGlobalReg);
        maxDeviation_ = d->getDouble(kMaxDeviation);
        maxIterations_ = d->getInt(kMaxIterations);
        keepPoints_ = d->getBool(kKeepPoints);
    }
    if (targetWidget_) target_ = targetWidget_->target();
    targetEnabled_ = false;
    spacingEnabled_ = true;
    spacing_ = estimateSpacing();
    ratio_ = 4;
    if (d) {
        d->setBool(kReload, reloadFullData_);
        d->showControl(kReload, reloadFullData_);
        // When full data can be reloaded, Reload starts switched on and Keep Original Data
        // switched off, whatever was stored. ok reads both again, so the user's last choice
        // counts.
        d->setBool(kKeepPoints, keepPoints_ && !reloadFullData_);
    }
    if (targetWidget_) {
        targetWidget_->setModelSize(measure(1));
        targetWidget_->setSpacing(spacing_);
        targetWidget_->setDefaults(spacing_, target_);
        targetWidget_->setRemoveOverlapMaxDist(removeOverlapMaxDist_);
    }
    updateRegistrationControls();
    merged_ = false;
    outcome_ = true;
    confirmed_ = false;
    return true;
}

// Returns true even if the merge failed; the result is left in outcome_, which runScript reports.
// The members are read again from the controls before runMerge, because start read them before the
// user could edit anything.
bool GenCombinePointGridsCmd::ok() {
    SPtr<IMacroMgr> macros;
    const bool scripted = macros && macros->check(1);
    // A scripted run must not overwrite the settings the user has stored.
    if (!scripted && persistence_) persistence_->save();
    if (IGuiDialogBuilder* d = dialog()) {
        globalNoiseLevel_ = d->getInt(kGlobalNoise);
        localNoiseLevel_ = d->getInt(kLocalNoise);
        globalRegistration_ = d->getBool(kGlobalReg);
        maxDeviation_ = d->getDouble(kMaxDeviation);
        maxIterations_ = d->getInt(kMaxIterations);
        keepPoints_ = d->getBool(kKeepPoints);
        reloadFullData_ = d->getBool(kReload);
    }
    int kept = 0;
    if (INaxTargetTriWidget* w = targetWidget_.get()) {
        spacingEnabled_ = w->spacingEnabled();
        spacing_ = w->spacing();
        targetEnabled_ = w->targetEnabled();
        target_ = w->target();
        ratio_ = w->ratio();
        removeOverlapEnabled_ = w->removeOverlapEnabled();
        removeOverlapMaxDist_ = w->removeOverlapMaxDist();
        // The value read with 0 is put back after a scripted run, while the one read with 1 stays
        // in envelAdvFlags_ for recordScript.
        w->advancedFlags(kept, 0);
        w->advancedFlags(envelAdvFlags_, 1);
        w->update();
    }
    confirmed_ = true;
    outcome_ = runMerge();
    {
        SPtr<IGuiBusyState> busy;
        // Stages left on an abort usually return true, so this check is what turns an aborted run
        // into a failed outcome.
        if (busy && busy->abortRequested()) outcome_ = false;
    }
    if (scripted && targetWidget_) {
        targetWidget_->setAdvancedFlags(kept);
        targetWidget_->update();
    }
    return true;
}

bool GenCombinePointGridsCmd::cancel() {
    return true;
}

void GenCombinePointGridsCmd::finish() {
    // A run that stopped between collecting and transferring still holds references to
    // sub-objects; they are dropped here.
    releaseSubObjectLists();
    if (targetWidget_) targetWidget_->detach();
    if (SPtr<IGuiStatusBar> status; status) status->resetProgress(0);
    notifyModelChanged();
    // Everything the run did (also the preparation steps of a cancelled
    // run) is one step of the document's history.
    endEdit(confirmed_);
    confirmed_ = false;
}

bool GenCombinePointGridsCmd::abortRequested() {
    SPtr<IGuiBusyState> busy;
    if (!busy) naxAssert("theBusyState", kSource, 0);
    // A missing service is asserted and then counts as "not aborted", so the work goes on.
    return busy && busy->abortRequested();
}

// A result of true does not mean that something was merged, since a stage left on an abort returns
// true as well. merged_ tells the difference: it is set only once the new object has been created.
bool GenCombinePointGridsCmd::runMerge() {
    merged_ = false;
    MergeMemoryInput in;
    in.keepPoints = keepPoints_;
    in.reloadFullData = reloadFullData_;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        INaxScan* scan = iNaxScan(o);
        if (scan) {
            // Negative counts are raised to 0 before the cast, since -1 would turn into 4294967295
            // points and spoil the memory plan.
            in.usedPoints += static_cast<std::uint32_t>(std::max(0, scan->usedPointCount()));
            in.fullPoints +=
                static_cast<std::uint32_t>(std::max(0, scan->settings().fullPointCount));
        }
        if (o && o->hasExtraPointData()) in.extraPointData = true;
    }
    in.availableMemory = availableMemory();
    in.largeDataFlag = settingInt(kLargeDataFlag) != 0;
    in.envelBytesPerPoint = settingInt(kBytePerPoint);
    INaxTargetTriWidget* widget = targetWidget_.get();
    const MergeMemoryPlan plan = planMergeMemory(
        in, [widget](unsigned n, unsigned* out) { return widget && widget->sampledCount(n, out); });
    // Replaces the estimate made in start, now that the choices to reload and to keep the
    // originals are final.
    largeData_ = plan.largeData;
    if (largeData_ && !largeDataAllowed()) return false;

    BusyIndicator indicator(abortableBusyText("Merging objects, %1 to abort...", kSource, 0), 1);
    if (SPtr<IGenGfxService> gfx; gfx)
        for (int i = 1; i <= objectCount(); ++i) {
            INaxDocObject* o = object(i);
            Matrix4 t;
            gfx->objectTransform(t, o);
            if (!o || t == *Matrix4::identity()) continue;
            // The placement is written into the object's own data and the display transform is
            // then reset to the identity. Without the reset the object would be shown with the
            // placement applied twice.
            o->bakeTransform(t, 1);
            gfx->setObjectTransform(o, *Matrix4::identity());
            if (QueryCast<INaxMesh>(o->modelPart(LumCString::borrowed("GenModel"))).get())
                objectChanged(o, 1);
        }
    const bool local = localNoiseLevel_ != 0;
    // With only registration switched on and a merge in memory, the weights 5 and 3 remain, so
    // registration takes 5 of 8 parts. The done calls below must keep the order and the conditions
    // of this list.
    WeightedSteps steps({reloadFullData_ ? 1.0f : 0.0f, local ? 0.5f : 0.0f,
                         globalRegistration_ ? 5.0f : 0.0f, largeData_ ? 10.0f : 3.0f});
    reloadFullData();
    // Up to the merge itself no source has been hidden or released, so an abort between these
    // stages has nothing to restore.
    if (abortRequested()) return true;
    steps.done(reloadFullData_);
    reduceLocalNoise();
    if (abortRequested()) return true;
    steps.done(local);
    registerScans();
    if (abortRequested()) return true;
    steps.done(globalRegistration_);
    // Both merge functions have many early returns, so suspending and resuming stand around the
    // call, where each of those returns still reaches the resume.
    lumSuspendRendering();
    const bool result = largeData_ ? mergeLargeData() : mergeInMemory();
    lumResumeRendering();
    const int maxTriangles = settingInt(kMaxStaticTrisSetting);
    SPtr<IGfxDoc> graphics;
    if (QueryCast<INaxDataReceiver> receiver{graphics.get()})
        receiver->onInt(kMaxStaticTrisSetting, maxTriangles);
    return result;
}

bool GenCombinePointGridsCmd::reloadFullData() {
    if (!reloadFullData_) return true;
    const std::int64_t budget = mergePointBudget(availableMemory(), settingInt(kBytePerPoint));
    std::int64_t full = 0;
    for (int i = 1; i <= objectCount(); ++i)
        if (INaxScan* scan = iNaxScan(object(i))) full += scan->settings().fullPointCount;
    // One ratio is worked out from the total of all scans and used for each of them, so the memory
    // budget is shared evenly and not used up by the first scans.
    const double ratio = fullDataReloadRatio(full, budget);
    setBusyPrompt("Preparing data, %1 to abort...");
    LumProgressSplit split(objectCount());
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPtr<IPointGridReloader> reloader = createByName<IPointGridReloader>()) {
            reloader->attach(static_cast<INaxUnknown*>(iNaxScan(object(i))));
            reloader->reload(ratio);
        }
        split.step();
        if (abortRequested()) return true;
    }
    return true;
}

bool GenCombinePointGridsCmd::reduceLocalNoise() {
    if (localNoiseLevel_ == 0) return true;
    setBusyPrompt("Reducing Noise (Local), %1 to abort...");
    LumProgressSplit split(objectCount());
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        IPtr<IPointGridSmoother> smoother = createByName<IPointGridSmoother>();
        // The whole scan, with a snapshot in the scan's history for undo.
        if (smoother && o &&
            smoother->attach(static_cast<INaxUnknown*>(iNaxScan(o)), false, true)) {
            // The last argument is 1 percent of the object's extent, so it follows the size of the
            // scan: an extent of 250 gives 2.5.
            smoother->compute(localNoiseLevel_, 2, 0.01 * o->extent(1));
            // The first argument is the largest finite double, so no finite value exceeds it.
            smoother->apply(1.7976931348623157e308, 1.0);
        }
        if (abortRequested()) return true;
        split.step();
    }
    return true;
}

bool GenCombinePointGridsCmd::registerScans() {
    if (!globalRegistration_) return true;
    setBusyPrompt("Computing Alignment, %1 to abort...");
    // The list needs its closing 0. Preparing and pre-aligning take 0.5 of the progress, the
    // alignment proper takes 5.
    const float weights[] = {0.5f, 5.0f, 0.0f};
    LumProgressSubdivide parts(weights);
    SPtr<IGlobalAlignerUtil> util;
    // Without the aligner service the scans are merged where they stand; this is not reported as a
    // failure.
    if (!util) return true;
    IPtr<IGlobalAligner> aligner = adoptReference(util->createAligner(1.0));
    if (!aligner) return true;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        if (!o) continue;
        // A scan without the "Pinned" property is added as not pinned.
        aligner->addScan(iNaxScan(o), o->boolProperty(LumCString::borrowed("Pinned"), false), o);
    }
    const int converge = settingInt("Advanced/Global Reg Converge Iters");
    aligner->prepare();
    aligner->preAlign();
    parts.step();
    // Leaving here skips both align and complete.
    if (abortRequested()) return true;
    aligner->align(maxIterations_, maxDeviation_, converge);
    util->complete(aligner.get());
    return true;
}

// Selects the points of all scans into one set, samples and smooths it, and has it triangulated.
// Failures before disposeSources return directly, because the sources are still as they were;
// after it, each exit without a mesh to commit restores them first.
bool GenCombinePointGridsCmd::mergeInMemory() {
    const bool smooth = dialog() && dialog()->getInt(kGlobalNoise) > 0;
    WeightedSteps steps({3.0f, 0.5f, smooth ? 1.5f : 0.0f, 4.0f});
    setBusyPrompt("Merging Points, %1 to abort...");
    // In the scans' precision, so that scans far from zero keep theirs.
    IPtr<RealPArray> positions(newResultPositions(*this));
    IPtr<IPointGridDataSelector> selector = createByName<IPointGridDataSelector>();
    if (!selector) return false;
    for (int i = 1; i <= objectCount(); ++i)
        selector->addScan(iNaxScan(object(i)));
    // Without a widget there is no distance to pass, and -1.0 goes in its place.
    selector->initialize(targetWidget_ ? targetWidget_->removeOverlapMaxDist() : -1.0);
    if (abortRequested()) return true;
    IPtr<RealPArray> normals(new LumNormal2Array(20));
    selector->select(positions.get(), nullptr, normals.get(), false);
    // The selector has done its work once the points are copied out; letting it go here frees what
    // only it holds before the sampling starts.
    selector = IPtr<IPointGridDataSelector>();
    if (abortRequested()) return true;
    steps.done(true);
    setBusyPrompt("Sampling Points, %1 to abort...");
    IPtr<INaxPoints> merged = newHostObject<INaxPoints>();
    if (!merged) return false;
    merged->setPositions(positions.get());
    merged->setNormals(normals.get(), true);
    if (INaxProgressObject* progress = QueryCast<INaxProgressObject>(merged.get()).get()) {
        if (SPtr<IGuiStatusBar> status; status) progress->setProgressSink(true);
        progress->setRangePercent(0, 100);
    }
    // The sub-objects must be collected first, because with the originals not kept disposeSources
    // detaches the datums and releases the source models.
    collectSubObjects();
    disposeSources(false);
    merged->setDirtyFlags(4096);
    merged->selectionChanged();
    merged->pointsChanged();
    // Sampling comes after the positions and normals are set and the change is announced, since
    // the widget judges by the merged object whether it is needed.
    if (targetWidget_ && targetWidget_->needsSampling(merged.get()))
        targetWidget_->sample(merged.get(), 0);
    if (abortRequested()) {
        restoreSources();
        return true;
    }
    steps.done(true);
    const int level = dialog() ? dialog()->getInt(kGlobalNoise) : 0;
    if (level > 0) {
        setBusyPrompt("Reducing Noise (Global), %1 to abort...");
        merged->selectAll();
        // Auto (4) is passed on as -1, while the levels 1 to 3 go through unchanged.
        if (IPtr<IPointSmoother> smoother = createByName<IPointSmoother>())
            smoother->smoothObject(merged.get(), settingInt("Advanced/Merge Smooth Type"),
                                   level == kNoiseAuto ? -1 : level, true, 0, 96, 0);
        if (abortRequested()) {
            restoreSources();
            return true;
        }
    }
    steps.done(smooth);
    setBusyPrompt("Enveling Points, %1 to abort...");
    const int flags =
        dialog() && dialog()->getBool(kDeleteIslands) ? kEnvelFlagsDropSmall : kEnvelFlags;
    // The target of triangles counts only while it is switched on, as in
    // the sampling above and in the merge through temporary files.
    const int target = targetEnabled_ ? target_ : 0;
    IPtr<INaxMesh> mesh;
    if (SPtr<IPointEnveler> enveler; enveler)
        mesh = IPtr<INaxMesh>(enveler->envel(merged.get(), flags, merged->normals(), target,
                                             settingInt("Advanced/Envel Max Num Edges"),
                                             settingInt("Advanced/Decimate Quadric Threshhold")));
    // The messages below need this count, so it must be read before merged is let go. The points
    // and both arrays are dropped here because the mesh is all that is needed from now on, and
    // committing it can take memory of its own.
    const int left = merged->liveCount();
    merged = IPtr<INaxPoints>();
    positions = IPtr<RealPArray>();
    normals = IPtr<RealPArray>();
    if (!mesh || abortRequested()) {
        restoreSources();
        // Nothing triangulated: the user learns of how many points and,
        // with a target of triangles, with which target and ratio.
        if (!mesh && !abortRequested()) {
            if (targetEnabled_)
                return refuse(
                    "Envel yielded no triangles of the %1 merged points (target=%2, "
                    "ratio=%3).",
                    decimalText(left), decimalText(target_), decimalText(ratio_));
            return refuse("Envel yielded no triangles of the %1 merged points.", decimalText(left));
        }
        // Only an abort gets this far, which is why no message is shown.
        return !mesh ? false : true;
    }
    return commitMerged(mesh.get());
}

// Finishes the mesh, puts it into a new object and only then gives up the sources. If no object
// comes out, the sources are restored and the result is false. Both ways of merging end here, so
// the sources must already have been set aside.
bool GenCombinePointGridsCmd::commitMerged(INaxMesh* mesh) {
    if (mesh->isComplete() == 0) {
        mesh->completeMesh(1);
        mesh->refreshMesh();
    }
    SPtr<INaxObjectBuilder> builder;
    SPtr<IPhaseService> phases = phaseService();
    INaxDocObject* created = nullptr;
    if (builder) {
        // The object is created first, then given its geometry and the collected sub-objects, and
        // committed last, so that it enters the document complete.
        builder->setSourceId(sourceId_);
        builder->create(phases ? phases->polygonPhase() : nullptr, translated("Merged"), 1);
        builder->setGeometry(static_cast<INaxUnknown*>(mesh));
        transferSubObjects(builder->object());
        created = builder->commit(1);
    }
    if (!created) {
        restoreSources();
        return false;
    }
    merged_ = true;
    // This call removes the originals for good when they are not kept, so it must stay behind the
    // test that the new object exists.
    disposeSources(true);
    return true;
}

// Goes through the stages of mergeInMemory with the points in temporary files, so the scans need
// not all be loaded at once. Until disposeSources has run, a failure calls only restoreResidency,
// since the models are still attached to their objects; after that it takes restoreSources.
bool GenCombinePointGridsCmd::mergeLargeData() {
    const bool smooth = dialog() && dialog()->getInt(kGlobalNoise) > 0;
    WeightedSteps steps({3.0f, smooth ? 1.0f : 0.0f, 4.0f});
    SPtr<INaxEnvelUtil> util;
    if (!util) return false;
    util->setFlags(dialog() && dialog()->getBool(kDeleteIslands) ? kEnvelFlagsDropSmall
                                                                 : kEnvelFlags);
    util->setMaxDistance(targetWidget_ ? targetWidget_->removeOverlapMaxDist() : -1.0);
    setBusyPrompt("Merging Points, %1 to abort...");
    std::int64_t total = 0;
    // One failed scan keeps this false for the rest of the loop. addScan stands to the left of the
    // && there, so the scans after a failed one are still handed over.
    bool written = true;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxScan* scan = iNaxScan(object(i));
        const int n = scan ? scan->pointCount() : 0;
        if (n == 0) continue;
        // A scan without normals is handed over as it is: the scans stay
        // untouched until the merge has its result.
        written = util->addScan(scan) && written;
        total += n;
        if (!keepPoints_) scan->discardData();
        // Each scan is unloaded as soon as it has been handed over, before the next one is read,
        // to keep memory use low.
        scan->unload();
    }
    // finishInput stands first so that it runs even when a scan could not be written.
    if (!util->finishInput() || !written) {
        showMergeMessage(translated("Can't write data to temporary files."));
        restoreResidency();
        return false;
    }
    if (abortRequested()) {
        restoreResidency();
        return true;
    }
    steps.done(true);
    collectSubObjects();
    disposeSources(false);
    const int level = dialog() ? dialog()->getInt(kGlobalNoise) : 0;
    if (level > 0) {
        setBusyPrompt("Reducing Noise (Global), %1 to abort...");
        if (!util->smooth(level, settingInt("Advanced/Merge Smooth Type"))) {
            showMergeMessage(translated("Can't write data to temporary files."));
            restoreSources();
            return false;
        }
    }
    if (abortRequested()) {
        restoreSources();
        return true;
    }
    steps.done(smooth);
    setBusyPrompt("Enveling Points, %1 to abort...");
    if (SPtr<IEventService> events; events) events->signal(0);
    IPtr<INaxMesh> mesh(
        util->envel(targetWidget_ ? targetWidget_->spacing() : 0.0, targetWidget_.get(), 0));
    if (!mesh) {
        if (!abortRequested()) {
            LumWString text = translated("Envel yielded no triangles.\n");
            // The hint about disk space needs more than 1024 points: a merge of 800 points shows
            // only the first sentence, as so few points hardly fill a disk.
            if (total > 1024)
                text = LumWString::fromUtf8(
                    (std::string(text.utf8()) +
                     translated("Check for sufficient space in the working directory.").utf8())
                        .c_str());
            showMergeMessage(text);
        }
        restoreSources();
        // An abort gives true here and a merge without triangles gives false, as the caller
        // expects.
        return abortRequested();
    }
    if (abortRequested()) {
        restoreSources();
        return true;
    }
    return commitMerged(mesh.get());
}

// Works in two phases when the originals are not kept. With finalize false the sources only let go
// of their models, which restoreSources can reverse; with finalize true, after the commit, they
// are made whole again and removed from the document. When the originals are kept, both calls just
// hide them, and hiding twice does no harm.
void GenCombinePointGridsCmd::disposeSources(bool finalize) {
    if (keepPoints_) {
        for (int i = 1; i <= objectCount(); ++i)
            if (INaxDocObject* o = object(i)) o->setVisible(0);
        return;
    }
    if (finalize) {
        SPtr<INaxObjectRemover> remover;
        if (!remover) return;
        // Each source goes whole, with the parts it let go for the merge and
        // its place in the graphics document, so that undoing the removal
        // gives it back as it was.
        SPtr<IGfxDoc> graphics;
        for (int i = 1; i <= objectCount(); ++i) {
            INaxDocObject* o = object(i);
            if (!o) continue;
            o->restorePart(LumCString::borrowed("PointModel"));
            o->restorePart(LumCString::borrowed("ScanModel"));
            if (graphics) graphics->attachObject(o);
            // What did not move to the new object goes with the source.
            if (hasDatums(o)) anySubObjectMgr(o, datumSubObjectKind())->clear();
            if (hasFeatures(o)) anySubObjectMgr(o, featureSubObjectKind())->clear();
            if (o->hasSubObjectMgr(csysSubObjectKind()))
                if (INaxSubObjectMgr* frames = anySubObjectMgr(o, csysSubObjectKind()))
                    frames->clear();
            remover->remove(o, 1, 0);
        }
        refreshObjects();
        remover->commit();
        return;
    }
    SPtr<IGfxDoc> graphics;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        if (!o) continue;
        // Each of these steps has its counterpart in restoreSources. A step added here needs one
        // there too, or a failed merge would leave the sources incomplete.
        if (hasDatums(o)) datumSubObjectMgr(o)->detachAll();
        if (graphics) graphics->detachObject(o);
        o->releasePart(LumCString::borrowed("PointModel"));
        o->releasePart(LumCString::borrowed("ScanModel"));
    }
}

// Reverses disposeSources(false) after an abort or a failure. Kept originals were only hidden, so
// for them showing the object again is enough; the others first get back their models, their place
// in the graphics document and their datums.
void GenCombinePointGridsCmd::restoreSources() {
    SPtr<IGfxDoc> graphics;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        if (!o) continue;
        if (!keepPoints_) {
            o->restorePart(LumCString::borrowed("PointModel"));
            o->restorePart(LumCString::borrowed("ScanModel"));
            if (graphics) graphics->attachObject(o);
            if (hasDatums(o)) datumSubObjectMgr(o)->attachAll();
        }
        o->setVisible(1);
    }
    // This comes last because it asks the scans themselves, which objects without their models
    // could not provide.
    restoreResidency();
}

// Takes references to the datums, features and csys items of all sources, so that they outlive the
// release of the source models. The items are transformed in place and appended, so a second call
// in the same run would list them twice and apply the placement again.
void GenCombinePointGridsCmd::collectSubObjects() {
    SPtr<IGenGfxService> gfx;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        if (!o) continue;
        Matrix4 placement;
        if (gfx) gfx->objectTransform(placement, o);
        // Makes the visitor for one list. It refers to placement and to the list without copying
        // them, so it must not be kept beyond this pass of the loop.
        auto collect = [&placement](std::vector<IPtr<INaxSubObject>>& list) {
            return [&placement, &list](INaxSubObject* item) {
                item->transform(placement);
                list.emplace_back(item);
            };
        };
        if (datumSubObjectMgr(o)) forEachSubObject(o, datumSubObjectKind(), collect(datumItems_));
        if (featureSubObjectMgr(o))
            forEachSubObject(o, featureSubObjectKind(), collect(featureItems_));
        if (o->hasSubObjectMgr(csysSubObjectKind()))
            forEachSubObject(o, csysSubObjectKind(), collect(csysItems_));
    }
}

// Must run while the new object is being built, after its geometry is set and before it is
// committed.
void GenCombinePointGridsCmd::transferSubObjects(INaxDocObject* target) {
    const std::pair<std::vector<IPtr<INaxSubObject>>*, const NaxID*> lists[] = {
        {&datumItems_, &datumSubObjectKind()},
        {&featureItems_, &featureSubObjectKind()},
        {&csysItems_, &csysSubObjectKind()}};
    for (auto [list, kind] : lists) {
        // A sub-object the target has no manager for stays with its source.
        for (IPtr<INaxSubObject>& item : *list)
            moveSubObjectTo(item.get(), *kind, target);
        // With the list emptied, finish has nothing left to release after a successful merge.
        list->clear();
    }
}

void GenCombinePointGridsCmd::releaseSubObjectLists() {
    // Popping from the back drops the references in the reverse order of collecting, which
    // vector::clear does not promise.
    for (std::vector<IPtr<INaxSubObject>>* list : {&datumItems_, &featureItems_, &csysItems_})
        while (!list->empty())
            list->pop_back();
}

// Counts the collected sub-objects still waiting for a target; it is 0 again after a transfer or
// after releaseSubObjectLists.
int GenCombinePointGridsCmd::heldSubObjects() const {
    return static_cast<int>(datumItems_.size() + featureItems_.size() + csysItems_.size());
}

bool GenCombinePointGridsCmd::restoreResidency() {
    for (int i = 1; i <= objectCount(); ++i) {
        INaxScan* scan = iNaxScan(object(i));
        // Scans that are still resident are skipped, so the call does little when nothing was
        // unloaded.
        if (scan && !scan->isResident(0, 0, 1)) scan->refreshDisplay(1);
    }
    return true;
}

// The names and types must agree with those read in runScript and written in recordScript. The
// default of -1.0 for the three real arguments means "not given", which runScript recognises by
// its sign.
IScriptCommand* GenCombinePointGridsCmd::declareScript() {
    ScriptDeclaration script("merge_grid_objects");
    script.addBool("reload_full_data", 1, false);
    script.addInt("local_noise_reduction", 1, -1);
    script.addBool("global_registration", 1, false);
    script.addReal("max_deviation", 1, -1.0);
    script.addInt("max_iterations", 1, -1);
    script.addBool("spacing_enabled", 1, false);
    script.addReal("spacing", 1, -1.0);
    script.addBool("target_enabled", 1, false);
    script.addInt("target", 1, -1);
    script.addInt("ratio", 1, -1);
    script.addInt("global_noise_reduction", 1, -1);
    script.addBool("keep_points", 1, false);
    script.addInt("envel_adv_flags", 0, -1);
    script.addBool("remove_overlap_enabled", 0, true);
    script.addReal("remove_overlap_maxdist", 0, -1.0);
    return script.command();
}

// Puts the arguments into the same controls a user would fill in, because ok takes its settings
// from there. They must all be in place before endScriptRun.
bool GenCombinePointGridsCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments || !beginScriptRun()) return false;
    auto b = [arguments](const char* n) { return arguments->getBool(LumCString::borrowed(n)); };
    auto i = [arguments](const char* n) { return arguments->getInt(LumCString::borrowed(n)); };
    auto r = [arguments](const char* n) { return arguments->getReal(LumCString::borrowed(n), 0); };
    IGuiDialogBuilder* d = dialog();
    INaxTargetTriWidget* w = targetWidget_.get();
    if (d) {
        d->setBool(kReload, b("reload_full_data"));
        d->setInt(kLocalNoise, i("local_noise_reduction"));
        d->setBool(kGlobalReg, b("global_registration"));
        // A negative value leaves the control as it is, while 0 counts as given. The spacing and
        // the overlap distance below are treated alike.
        if (r("max_deviation") >= 0) d->setDouble(kMaxDeviation, r("max_deviation"), 0);
        d->setInt(kMaxIterations, i("max_iterations"));
    }
    if (w) {
        w->setSpacingEnabled(b("spacing_enabled"));
        if (r("spacing") >= 0) w->setSpacing(r("spacing"));
        w->setTargetEnabled(b("target_enabled"));
        w->setTarget(i("target"));
        w->setRatio(i("ratio"));
    }
    if (d) {
        d->setInt(kGlobalNoise, i("global_noise_reduction"));
        d->setBool(kKeepPoints, b("keep_points"));
    }
    if (w) {
        w->setAdvancedFlags(i("envel_adv_flags"));
        w->setRemoveOverlapEnabled(b("remove_overlap_enabled"));
        if (r("remove_overlap_maxdist") >= 0)
            w->setRemoveOverlapMaxDist(r("remove_overlap_maxdist"));
    }
    const bool ended = endScriptRun();
    // ok returns true even for a failed merge, so the run counts as successful only together with
    // outcome_.
    return ended && outcome_;
}

// Writes the members and not the controls. ok filled them just before the merge, so the record
// shows the settings that the run really used.
bool GenCombinePointGridsCmd::recordScript(IScriptArgs* arguments) {
    if (!arguments) return false;
    auto name = [](const char* n) { return LumCString::borrowed(n); };
    arguments->setBool(name("reload_full_data"), reloadFullData_);
    arguments->setInt(name("local_noise_reduction"), localNoiseLevel_);
    arguments->setBool(name("global_registration"), globalRegistration_);
    arguments->setReal(name("max_deviation"), maxDeviation_);
    arguments->setInt(name("max_iterations"), maxIterations_);
    arguments->setBool(name("spacing_enabled"), spacingEnabled_);
    arguments->setReal(name("spacing"), spacing_);
    arguments->setBool(name("target_enabled"), targetEnabled_);
    arguments->setInt(name("target"), target_);
    arguments->setInt(name("ratio"), ratio_);
    arguments->setInt(name("global_noise_reduction"), globalNoiseLevel_);
    arguments->setBool(name("keep_points"), keepPoints_);
    arguments->setInt(name("envel_adv_flags"), envelAdvFlags_);
    arguments->setBool(name("remove_overlap_enabled"), removeOverlapEnabled_);
    arguments->setReal(name("remove_overlap_maxdist"), removeOverlapMaxDist_);
    return true;
}
