/*
 * Joins the points of the command's objects into one new document object, and keeps that step
 * reversible until the dialog closes. start seeds the dialog from the objects, apply builds the
 * result through combinePoints and hides the sources, and ok or cancel then settles which side
 * stays. These steps share combined_, which is set only after the builder's commit succeeded: it
 * tells apply to remove an earlier result, ok to remove the sources and cancel to undo. The origin
 * that combinePoints takes out of the points has to go back in as the new object's transform, or
 * the result would be displaced.
 */
#include "commands/gen_merge_points_cmd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/merged_object.h"
#include "data/points/local_origin.h"
#include "frame/host_hook.h"
#include "frame/inax_progress_object.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_doc.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_object_builder.h"
#include "host_api/inax_object_iter.h"
#include "host_api/inax_object_remover.h"
#include "host_api/inax_points.h"
#include "host_api/iphase_service.h"
#include "host_api/iscript_factory.h"
#include "runtime/render_suspend.h"

namespace {

constexpr const char kMergePointsSource[] = "gen/genmergepointscmd";

// The local origin of the command's point objects placed by `transforms`
// (one per object): by the rule of localOriginOfBox over the box of every
// object's live points, each box's corners through its transform.
NaxVector placedOrigin(CompBaseCmdInt& command, const std::vector<Matrix4>& transforms) {
    // The box starts inverted, so the first corner replaces both ends. When no object has bounds
    // it reaches localOriginOfBox still inverted.
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 1; i <= command.objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(command.object(i));
        NaxVector min, max;
        // Objects count from 1 and transforms from 0, so transforms needs an entry for every
        // object, even for those passed over here.
        if (!points || !points->bounds(min, max, 1)) continue;
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of corner picks one axis: corner 5 (binary 101) takes max.x, min.y and
            // max.z. All eight are needed, since a rotation can turn any of them into an extreme.
            const NaxVector c(corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                              corner & 4 ? max.z : min.z);
            const NaxVector w = transforms[static_cast<size_t>(i - 1)].transformPoint(c);
            for (int k = 0; k < 3; ++k) {
                // fmin and fmax return the other operand when one is NaN, so a NaN coordinate does
                // not enter the box.
                low[k] = std::fmin(low[k], w[k]);
                high[k] = std::fmax(high[k], w[k]);
            }
        }
    }
    return localOriginOfBox(low, high);
}

// OK is usable only while the name is 1 to 500 characters long.
void enableOk(IGuiDialogBuilder* d) {
    // The verdict rests on the length limits buildDialog puts on the same control.
    if (d)
        d->setEnabled(kOkButtonId, d->isValid(GenMergePointsCmd::kName, kAnyControlState),
                      kAnyControlState);
}

}  // namespace

GenMergePointsCmd::GenMergePointsCmd() {
    setText(translated("Combine Point Objects"));
}

// Tries the class itself, then IScriptable, then the base, and stops at the first match.
// IScriptable is a virtual base, so the cast is needed to hand out the address of that part rather
// than of the whole object.
bool GenMergePointsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

// The state's flags and counts are tested before the walk over the objects. A single active object
// without a point part disables the command, however many others have one.
bool GenMergePointsCmd::isEnabled(IComponentCommandState* state) {
    if (!state || state->flag("inCommand") || state->flag("sectionCurrent") ||
        state->objectCount() < 2 || state->activeObjectCount() < 2 ||
        state->flag("allObjectsEmpty"))
        return false;
    INaxObjectIter* walk = state->activeObjects();
    if (!walk) return false;
    for (INaxDocObject* o = walk->first(); o; o = walk->next())
        if (!iNaxPoints(o)) return false;
    return true;
}

void GenMergePointsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->addEdit({LumCString::borrowed("Name"), kName}, translated("Name"), 3, 0, 4, 0, 0, 0);
    builder->setTextLength(kName, 1, 500);
    builder->addCheckBox({LumCString::borrowed("Clusters"), kClusters},
                         translated("Create Clusters"));
    builder->addCheckBox({LumCString::borrowed("DoublePrec"), kDoublePrecision},
                         translated("Double precision"));
    builder->endGroup();
    builder->endGroup();
}

bool GenMergePointsCmd::start() {
    // An SPtr declared without a value looks up its service and is null when there is none, so it
    // is tested before use here and below.
    if (SPtr<IGenGfxService> gfx; gfx) gfx->prepare();
    combined_ = false;
    bool doublePrecision = false;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points) {
            naxAssert("iNaxPoints(obj)", kMergePointsSource, 0);
            continue;
        }
        // One source in doubles is enough: float, double, float proposes double precision.
        doublePrecision = doublePrecision || points->isDoublePrecision();
    }
    if (IGuiDialogBuilder* d = dialog()) {
        d->setBool(kDoublePrecision, doublePrecision);
        // With sources in floats only, the box stays unticked and greyed.
        d->setEnabled(kDoublePrecision, doublePrecision, kAnyControlState);
        d->setText(kName, mergedObjectName());
    }
    enableOk(dialog());
    return true;
}

// The name is the only text field, so the control's id does not matter.
void GenMergePointsCmd::onTextChanged(int, const LumWString&) {
    enableOk(dialog());
}

// Gathers three parallel lists in which entry i - 1 belongs to object i, chooses the origin,
// shifts the transforms by it and lets the new point set combine the sources. The origin is an
// output the caller has to apply to the object it makes.
IPtr<INaxPoints> GenMergePointsCmd::combinePoints(bool doublePrecision, bool clusters,
                                                  NaxVector& origin) {
    std::vector<INaxUnknown*> sources;
    std::vector<Matrix4> transforms;
    std::vector<LumWString> names;
    SPtr<IGenGfxService> gfx;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        INaxPoints* points = iNaxPoints(o);
        // An object without points still gets an entry, here a null one; skipping it would pair
        // later sources with the wrong transform and name.
        sources.push_back(points ? points->sourceData() : nullptr);
        Matrix4 placement;
        if (gfx && o) gfx->objectTransform(placement, o);
        transforms.push_back(placement);
        names.push_back(o ? o->objectName() : LumWString());
    }
    // Floats of sources held in floats where they are stay exactly as they
    // were; other points are held relative to a local origin.
    const bool placed = std::any_of(transforms.begin(), transforms.end(),
                                    [](const Matrix4& t) { return !t.isIdentity(); });
    // Zero for double precision, and for float sources that all sit unmoved. One moved object or
    // one source in doubles is enough to have an origin computed for all of them.
    origin = doublePrecision || !(placed || anySourceInDoubles(*this))
                 ? NaxVector()
                 : placedOrigin(*this, transforms);
    if (origin != NaxVector()) {
        // The shift is the left factor, so it acts after the placement. A point at x = 5 placed by
        // +1000000, with an origin of 1000000, is stored as 5 and not as 1000005.
        const Matrix4 toOrigin = Matrix4::translation(origin.negated());
        for (Matrix4& t : transforms)
            t = toOrigin * t;
    }
    IPtr<INaxPoints> combined = newHostObject<INaxPoints>();
    // The null goes back to apply, which then commits nothing and leaves combined_ false.
    if (!combined) return combined;
    // The names are gathered in any case, but passed only when clusters are wanted; a null pointer
    // asks for none.
    if (!sources.empty())
        combined->combineFrom(static_cast<int>(sources.size()), sources.data(), transforms.data(),
                              doublePrecision, clusters ? names.data() : nullptr);
    combined->selectionChanged();
    combined->pointsChanged();
    SPtr<IDataStore> settings;
    combined->setHistoryMode(settings ? settings->getInt("General/History Mode", nullptr) : 1);
    if (INaxProgressObject* progress = QueryCast<INaxProgressObject>(combined.get()).get())
        progress->setProgressSink(true);
    return combined;
}

// Replaces the result of an earlier apply, if there is one, by a new one made from the dialog's
// present values. combined_ tells the caller afterwards whether it worked, as the method returns
// nothing.
void GenMergePointsCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    {
        BusyIndicator busy(translated("Merging point data"), 0);
        // Paired by hand with lumResumeRendering at the end of the block. A return added in
        // between would leave rendering suspended.
        lumSuspendRendering();
        if (combined_) {
            removeCurrentResult(*this);
            // Cleared at once, so that ok does not remove the sources if the rebuild below fails.
            combined_ = false;
        }
        INaxDocObject* first = objectCount() >= 1 ? object(1) : nullptr;
        SPtr<INaxObjectBuilder> builder;
        NaxVector origin;
        IPtr<INaxPoints> combined =
            combinePoints(d && d->getBool(kDoublePrecision), d && d->getBool(kClusters), origin);
        if (builder && combined) {
            builder->setSourceId(first ? first->id() : 0);
            SPtr<IPhaseService> phases = phaseService();
            builder->create(phases ? phases->pointPhase() : nullptr, dialogText(d, kName), 1);
            builder->setGeometry(static_cast<INaxPoints*>(combined.get()));
            // Puts back the shift taken out in combinePoints: a stored 5 with an origin of 1000000
            // shows at 1000005 again. A zero origin needs no transform.
            if (SPtr<IGenGfxService> gfx; gfx && origin != NaxVector())
                gfx->setObjectTransform(builder->object(), Matrix4::translation(origin));
            if (INaxDocObject* made = builder->object(); made && first)
                made->setDisplaySetting(first->displaySetting());
            // The sources are registered before the commit, while the builder is still open.
            for (int i = 1; i <= objectCount(); ++i)
                builder->addSource(object(i), 0);
            // Only an object the document took hides its sources.
            if (builder->commit(1)) {
                for (int i = 1; i <= objectCount(); ++i)
                    if (INaxDocObject* source = object(i)) source->setVisible(0);
                combined->setDirtyFlags(4096);
                combined->selectionChanged();
                combined->pointsChanged();
                if (SPtr<IGfxDoc> gfxDoc; gfxDoc) gfxDoc->update(-1);
                combined_ = true;
            }
        }
        lumResumeRendering();
    }
    advanceMergedObjectCounter();
}

// Without a result nothing has replaced the sources, so they are left alone and the answer is
// still true.
bool GenMergePointsCmd::ok() {
    if (!combined_) return true;
    SPtr<INaxObjectRemover> remover;
    if (remover)
        for (int i = 1; i <= objectCount(); ++i)
            remover->remove(object(i), 1, 0);
    return true;
}

// Undoes an apply by taking the result away before the sources are announced, reactivated and
// shown. When nothing was built only the redraw remains.
bool GenMergePointsCmd::cancel() {
    if (combined_) {
        BusyIndicator busy;
        lumSuspendRendering();
        removeCurrentResult(*this);
        for (int i = 1; i <= objectCount(); ++i) {
            if (INaxPoints* points = iNaxPoints(object(i))) {
                points->selectionChanged();
                points->pointsChanged();
            }
        }
        reactivateObjects(*this);
        for (int i = 1; i <= objectCount(); ++i)
            if (INaxDocObject* source = object(i)) source->setVisible(1);
        lumResumeRendering();
        // A second cancel then finds nothing to undo.
        combined_ = false;
    }
    requestRedraw(0);
    return true;
}

// The argument names are the keys runScript reads and recordScript writes, so a change to one has
// to be made in all three.
IScriptCommand* GenMergePointsCmd::declareScript() {
    ScriptDeclaration script("merge_point_objects");
    script.addString("name", 1, LumWString::empty());
    script.addBool("create_clusters", 1, false);
    script.addBool("double_precision", 1, false);
    return script.command();
}

// Writes the arguments into the dialog's controls, because apply takes its input from there. A
// null argument list is refused before a run is begun.
bool GenMergePointsCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments || !beginScriptRun()) return false;
    if (IGuiDialogBuilder* d = dialog()) {
        LumWString name;
        arguments->getString(LumCString::borrowed("name"), name);
        // The dialog greys OK for an empty name: nothing is built, and the
        // host ends the open run with cancel.
        if (name.isEmpty()) return false;
        d->setText(kName, name);
        d->setBool(kClusters, arguments->getBool(LumCString::borrowed("create_clusters")));
        d->setBool(kDoublePrecision, arguments->getBool(LumCString::borrowed("double_precision")));
    }
    apply();
    // Nothing built: the run is still open, and the host ends it with cancel.
    if (!combined_) return false;
    return endScriptRun();
}

// Without a dialog there are no values to record, so it answers false and writes nothing.
bool GenMergePointsCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    arguments->setString(LumCString::borrowed("name"), dialogText(d, kName));
    arguments->setBool(LumCString::borrowed("create_clusters"), d->getBool(kClusters));
    arguments->setBool(LumCString::borrowed("double_precision"), d->getBool(kDoublePrecision));
    return true;
}
