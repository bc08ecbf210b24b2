/*
 * Builds one point object out of several active scans, as a result that can be rebuilt or
 * withdrawn until OK. apply reads the dialog, removes its earlier result, gets a point set from
 * selectBestData or combineScans and hands it to the object builder. applied_ says that a result
 * now exists in the document, and ok and cancel act on the scans or the result only when it is
 * set. confirmed_ carries the outcome from ok to finish, which closes the edit. A script run fills
 * in the same dialog and goes through the same apply.
 */
#include "commands/gen_merge_point_grids_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/merged_object.h"
#include "commands/sub_object_carry_over.h"
#include "data/points/ireal_p_array.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/inax_progress_object.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_doc.h"
#include "host_api/igrid_normal_calculator.h"
#include "host_api/igui_busy_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_object_builder.h"
#include "host_api/inax_object_remover.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iphase_service.h"
#include "host_api/iscan.h"
#include "host_api/iscript_factory.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_grid_data_selector.h"
#include "tools/ipoint_merger.h"

namespace {}  // namespace

GenMergePointGridsCmd::GenMergePointGridsCmd() {
    setText(translated("Combine Point Objects"));
}

bool GenMergePointGridsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenMergePointGridsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           state->activeObjectCount() >= 2 && !state->flag("allObjectsEmpty");
}

void GenMergePointGridsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->addEdit({LumCString::borrowed("Name"), kName}, translated("Name"), 3, 0, 4, 0, 0, 0);
    builder->setTextLength(kName, 1, 500);
    // The states set here are the ones a user starts from; a script run overwrites all four
    // switches with its arguments.
    builder->addCheckBox({LumCString::borrowed("RemoveOverlap"), kRemoveOverlap},
                         translated("Remove Overlap"));
    builder->setBool(kRemoveOverlap, true);
    builder->addCheckBox({LumCString::borrowed("CreateClusters"), kCreateClusters},
                         translated("Create Clusters"));
    builder->setBool(kCreateClusters, false);
    builder->addCheckBox({LumCString::borrowed("KeepNormals"), kRetainNormals},
                         translated("Retain Normals"));
    builder->setBool(kRetainNormals, true);
    builder->addCheckBox({LumCString::borrowed("KeepOldData"), kKeepOriginalData},
                         translated("Keep Original Data"));
    builder->setBool(kKeepOriginalData, false);
    builder->endGroup();
    builder->endGroup();
}

void GenMergePointGridsCmd::refresh() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    // Clusters exist only in combineScans; selectBestData gets no such choice, so the box is
    // greyed while Remove Overlap is on.
    d->setEnabled(kCreateClusters, !d->getBool(kRemoveOverlap), kAnyControlState);
    d->setEnabled(kOkButtonId, !dialogText(d, kName).isEmpty(), kAnyControlState);
}

void GenMergePointGridsCmd::onToggle(int id, int) {
    // The other check boxes do not influence which controls are enabled.
    if (id == kRemoveOverlap) refresh();
}

void GenMergePointGridsCmd::onTextChanged(int id, const LumWString&) {
    if (id == kName) refresh();
}

bool GenMergePointGridsCmd::start() {
    if (SPtr<IGenGfxService> gfx; gfx)
        for (int i = 1; i <= objectCount(); ++i)
            gfx->prepareObject(object(i));
    if (IGuiDialogBuilder* d = dialog()) d->setText(kName, mergedObjectName());
    // Run after the name is filled in, so that OK is enabled according to the proposed name.
    refresh();
    // Both flags are cleared so that a result or an OK from an earlier dialog cannot affect this
    // one.
    applied_ = false;
    confirmed_ = false;
    return true;
}

// The selector first collects all scans, then has to initialize, and only then writes the chosen
// points into the arrays given to it. The host's point set is created last, so each failure before
// that returns null with no half-filled set left behind.
IPtr<INaxPoints> GenMergePointGridsCmd::selectBestData(bool retainNormals) {
    IPtr<IPointGridDataSelector> selector = createByName<IPointGridDataSelector>();
    if (!selector) return IPtr<INaxPoints>();
    for (int i = 1; i <= objectCount(); ++i)
        selector->addScan(iNaxScan(object(i)));
    if (!selector->initialize(-1.0)) return IPtr<INaxPoints>();
    // In the scans' precision, so that scans far from zero keep theirs.
    IPtr<RealPArray> points(newResultPositions(*this));
    IPtr<RealPArray> normals;
    // The array doubles as the switch: left null, it tells the selector that no normals are
    // wanted, and setNormals is skipped below.
    if (retainNormals) normals = new LumNormal4Array(20);
    // A selection the user cancelled has no (or only part of its) output:
    // nothing is built from it.
    if (!selector->select(points.get(), nullptr, normals.get(), false)) return IPtr<INaxPoints>();
    // Asked in addition to the result of select, so that an abort the selector did not report as a
    // failure also discards the points.
    if (SPtr<IGuiBusyState> busy; busy && busy->abortRequested()) return IPtr<INaxPoints>();
    IPtr<INaxPoints> combined = newHostObject<INaxPoints>();
    if (!combined) return combined;
    combined->setPositions(points.get());
    if (normals) combined->setNormals(normals.get(), true);
    combined->setDirtyFlags(4096);
    return combined;
}

IPtr<INaxPoints> GenMergePointGridsCmd::combineScans(bool clusters, bool retainNormals) {
    IPtr<INaxPoints> combined = newHostObject<INaxPoints>();
    if (!combined) return combined;
    IPtr<RealPArray> positions(newResultPositions(*this));
    // The empty array is put in place before the loop, since every merger appends to this same
    // point set.
    combined->setPositions(positions.get());
    SPtr<IGenGfxService> gfx;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        INaxScan* scan = iNaxScan(o);
        if (!scan) continue;
        // Has to come before addScanPoints, so that the scan already has normals when its points
        // are appended. Without it a mix of scans with and without normals would enter one point
        // set.
        if (retainNormals && !scan->hasNormals()) computeScanNormals(scan);
        IPtr<IPointMerger> merger = createByName<IPointMerger>();
        if (!merger || !merger->attach(combined.get())) continue;
        Matrix4 placement;
        // Each scan's own transform brings its points into the common space. Without the graphics
        // service the matrix stays as constructed.
        if (gfx) gfx->objectTransform(placement, o);
        const LumWString name = o->objectName();
        // A null name means no cluster. With clusters on, two scans named "A" and "B" give the
        // clusters "A" and "B".
        merger->addScanPoints(static_cast<INaxUnknown*>(scan), placement,
                              clusters ? &name : nullptr);
        scan->mergeDone();
    }
    // The merger is not told about the choice, so normals that came along with the scans are taken
    // out at the end.
    if (!retainNormals) combined->dropNormals();
    return combined;
}

void GenMergePointGridsCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    const LumWString name = dialogText(d, kName);
    const bool retain = d && d->getBool(kRetainNormals);
    const bool clusters = d && d->getBool(kCreateClusters);
    const bool removeOverlap = d && d->getBool(kRemoveOverlap);
    BusyIndicator busy(translated("Merging..."), 0);
    // Paired with lumResumeRendering further down. There is no return between the two; an early
    // one added here would leave rendering suspended.
    lumSuspendRendering();
    // The earlier result goes before anything new is built. If the new attempt then fails, no
    // result is left, and applied_ is already false to say so.
    if (applied_) {
        removeCurrentResult(*this);
        applied_ = false;
    }
    SPtr<INaxDoc> doc;
    // Read after the removal above, so that the source id cannot be that of the result just
    // removed. It is 0 when nothing is active.
    INaxDocObject* active = doc ? doc->activeObject(0, 0) : nullptr;
    const int sourceId = active ? active->id() : 0;
    IPtr<INaxPoints> result =
        removeOverlap ? selectBestData(retain) : combineScans(clusters, retain);
    SPtr<INaxObjectBuilder> builder;
    if (result && builder) {
        SPtr<IPhaseService> phases = phaseService();
        // The builder takes the source, the new object's phase and name, and the geometry, in that
        // order; the object counts as made only once commit succeeds. Where commit fails, applied_
        // stays false and the message below is shown.
        builder->setSourceId(sourceId);
        builder->create(phases ? phases->pointPhase() : nullptr, name, 1);
        builder->setGeometry(static_cast<INaxPoints*>(result.get()));
        if (builder->commit(1)) {
            if (INaxProgressObject* progress = QueryCast<INaxProgressObject>(result.get()).get()) {
                progress->endReport();
                progress->setRangePercent(0, 100);
            }
            if (SPtr<IGfxDoc> gfxDoc; gfxDoc) gfxDoc->update(-1);
            applied_ = true;
        }
    }
    lumResumeRendering();
    // Judged after rendering has resumed, so the message does not appear over a suspended view. It
    // is also shown when the user aborted the selection.
    if (applied_) {
        requestRedraw(0);
    } else if (SPtr<IGuiSimpleDlg> message; message) {
        message->showMessage(1, translated("Can't merge objects."), LumWString::fromUtf8(" "), 0, 0,
                             0);
    }
}

bool GenMergePointGridsCmd::ok() {
    IGuiDialogBuilder* d = dialog();
    const bool keep = d && d->getBool(kKeepOriginalData);
    // Set ahead of the early return: finish keeps the edit after OK even if there was no result to
    // complete.
    confirmed_ = true;
    if (!applied_) return true;
    SPtr<INaxDoc> doc;
    // The active object is taken to be the merged one. The move has to precede the removal below,
    // or the datums, features and coordinate systems would be lost with their scans.
    if (INaxDocObject* target = doc ? doc->activeObject(0, 0) : nullptr)
        for (int i = 1; i <= objectCount(); ++i)
            moveSubObjects(object(i), target);
    if (keep) {
        for (int i = 1; i <= objectCount(); ++i)
            if (INaxDocObject* source = object(i)) source->setVisible(0);
    } else {
        SPtr<INaxObjectRemover> remover;
        if (remover) {
            // The removals are collected first and carried out by one commit.
            for (int i = 1; i <= objectCount(); ++i)
                remover->remove(object(i), 1, 0);
            remover->commit();
        }
        refreshObjects();
    }
    // The number advances only for a result confirmed with OK. After a cancel, or between repeated
    // applies, the same "Merged Points" number is offered again.
    advanceMergedObjectCounter();
    return true;
}

// confirmed_ is still false on this path, so finish gives the edit up. The scans are made active
// again after the result is gone, and both steps happen with rendering suspended so that the state
// between them is not drawn.
bool GenMergePointGridsCmd::cancel() {
    if (applied_) {
        BusyIndicator busy;
        lumSuspendRendering();
        removeCurrentResult(*this);
        reactivateObjects(*this);
        lumResumeRendering();
        applied_ = false;
    }
    requestRedraw(0);
    return true;
}

void GenMergePointGridsCmd::finish() {
    notifyModelChanged();
    // The edit is kept when OK ended the dialog, given up otherwise.
    endEdit(confirmed_);
    // Cleared after use, so the next dialog has to earn it through its own ok.
    confirmed_ = false;
}

// The five names are repeated as text in runScript and recordScript; a change to one has to be
// made in all three.
IScriptCommand* GenMergePointGridsCmd::declareScript() {
    ScriptDeclaration script("merge_point_grid_objects");
    script.addString("name", 1, LumWString::empty());
    script.addBool("remove_overlap", 1, false);
    script.addBool("create_clusters", 1, false);
    script.addBool("retain_normals", 1, false);
    script.addBool("keep_original_data", 1, false);
    return script.command();
}

bool GenMergePointGridsCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments || !beginScriptRun()) return false;
    if (IGuiDialogBuilder* d = dialog()) {
        LumWString name;
        arguments->getString(LumCString::borrowed("name"), name);
        // The dialog greys OK for an empty name: nothing is built, and the
        // host ends the open run with cancel.
        if (name.isEmpty()) return false;
        d->setText(kName, name);
        d->setBool(kRemoveOverlap, arguments->getBool(LumCString::borrowed("remove_overlap")));
        d->setBool(kCreateClusters, arguments->getBool(LumCString::borrowed("create_clusters")));
        d->setBool(kRetainNormals, arguments->getBool(LumCString::borrowed("retain_normals")));
        d->setBool(kKeepOriginalData,
                   arguments->getBool(LumCString::borrowed("keep_original_data")));
    }
    // Called here because ok builds nothing itself: without a result it would return true and
    // leave the scans unmerged.
    apply();
    // Nothing built: the run is still open, and the host ends it with cancel.
    if (!applied_) return false;
    return endScriptRun();
}

// Writes the five values runScript reads, so that a recorded run repeats the dialog's choices.
// Create Clusters is stored even when greyed by Remove Overlap, which is harmless since apply then
// ignores it.
bool GenMergePointGridsCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    arguments->setString(LumCString::borrowed("name"), dialogText(d, kName));
    arguments->setBool(LumCString::borrowed("remove_overlap"), d->getBool(kRemoveOverlap));
    arguments->setBool(LumCString::borrowed("create_clusters"), d->getBool(kCreateClusters));
    arguments->setBool(LumCString::borrowed("retain_normals"), d->getBool(kRetainNormals));
    arguments->setBool(LumCString::borrowed("keep_original_data"), d->getBool(kKeepOriginalData));
    return true;
}
