/*
 * Runs a two-object overlap selection both as a dialog command and as a script. start attaches the
 * finder to the two point sets; a level edit runs the finder straight away, while apply runs it
 * only when the level differs from the one last applied. ok goes through apply and then either
 * finishes the finder or, after a stopped run, turns into cancel; finish lets go of the finder.
 * The marker code runs beside this: it shares the dialog's toggles and the redraws but passes
 * nothing to the finder.
 */
#include "commands/gen_select_overlap_cmd.h"

#include <vector>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_cursor.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_object_iter.h"
#include "host_api/inax_points.h"
#include "host_api/iscript_factory.h"
#include "tools/ipoint_overlap_finder.h"

namespace {

constexpr const char kSelectOverlapSource[] = "gen/genselectoverlapcmd";
// The lines the assertions are reported with: fixed numbers.
constexpr int kLineSelector = 68;
constexpr int kLineBusyState = 152;

// Both ends count, so 0 and 10 pass while -1 and 11 are refused. Script values need this test
// because they do not come through the edit field, whose range buildDialog sets.
bool validLevel(int level) {
    return level >= 0 && level <= GenSelectOverlapCmd::kMaxLevel;
}

}  // namespace

GenSelectOverlapCmd::GenSelectOverlapCmd()
    : markers_({kSelection, kFirstPoint, kSecondPoint}, {kPlainCursor, kFirstCursor, kSecondCursor},
               kSelectOverlapSource, kLineBusyState) {
    setText(translated("Select Overlap"));
    SPtr<INaxMarkersWidget> widget;
    markers_.setWidget(IPtr<INaxMarkersWidget>(widget.get()), MarkerPair::kMarkerStyle);
}

GenSelectOverlapCmd::~GenSelectOverlapCmd() {
    // finish is what empties selector_, so a finder still held here means the command is being
    // destroyed without having gone through finish.
    if (selector_) naxAssert("!selector_", kSelectOverlapSource, kLineSelector);
}

bool GenSelectOverlapCmd::queryInterface(const char* name, void* context, bool flag) {
    // The alternatives are tried in order and the first match ends the search. The cast hands out
    // the IScriptable part of the object, whose address can differ from this under multiple
    // inheritance.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenSelectOverlapCmd::isEnabled(IComponentCommandState* state) {
    if (!state || state->flag("inCommand") || state->flag("sectionCurrent") ||
        !state->activeTypeIs("Point"))
        return false;
    // The sum is wider than int so that two large counts cannot overflow it. One empty object is
    // accepted as long as the other has live points: counts of 0 and 500 pass, 0 and 0 do not.
    long long points = 0;
    if (INaxObjectIter* walk = state->activeObjects()) {
        for (INaxDocObject* o = walk->first(); o; o = walk->next())
            if (INaxPoints* set = iNaxPoints(o)) points += set->liveCount();
    }
    return points > 0 && state->activeObjectCount() == 2;
}

void GenSelectOverlapCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString::empty(), 1);
    builder->addEdit({LumCString::borrowed("vLevel"), kLevel}, translated("Voxel Level"), 3, 1, 1,
                     0, 0, 0);
    builder->setIntRange(kLevel, 0, kMaxLevel, 1);
    builder->beginGroup(1, LumWString::empty(), 1);
    builder->addCheckBox({LumCString::borrowed("Selection"), kSelection},
                         translated("Define Distance by Selection"));
    builder->beginIndent();
    builder->addRadioItem({LumCString::borrowed("FirstPoint"), kFirstPoint},
                          translated("Define First Point"), -1);
    builder->addRadioItem({LumCString::borrowed("SecondPoint"), kSecondPoint},
                          translated("Define Second Point"), -1);
    builder->endIndent();
    builder->endGroup();
    builder->endGroup();
}

bool GenSelectOverlapCmd::start() {
    measure_ = measure(2);
    previousLevel_ = -1;
    appliedLevel_ = static_cast<int>(0.002 * measure_);
    if (IGuiDialogBuilder* d = dialog()) {
        d->setInt(kLevel, kStartLevel);
        d->setBool(kSelection, false);
        d->setBool(kFirstPoint, true);
    }
    beginActive();
    std::vector<INaxPoints*> sets;
    sets.reserve(21);
    for (int i = 1; i <= objectCount(); ++i)
        sets.push_back(iNaxPoints(object(i)));
    selector_ = createByName<IPointOverlapFinder>();
    if (selector_) {
        // The size test comes first because the finder takes exactly these two entries; start is
        // called only after a successful attach.
        if (sets.size() >= 2 && selector_->attach(sets[0], sets[1])) selector_->start(false);
    }
    markers_.showUnder(objectNode(currentObject()));
    SPtr<IGuiCursor> cursor;
    if (cursor) cursor->push(this, cursor->current(0), 0);
    refresh();
    return true;
}

void GenSelectOverlapCmd::refresh() {
    if (IGuiDialogBuilder* d = dialog()) markers_.refresh(*d, this);
}

void GenSelectOverlapCmd::onToggle(int id, int) {
    if (id == kSelection) {
        requestRedraw(0);
        refresh();
    } else if (id == kFirstPoint || id == kSecondPoint) {
        refresh();
    }
}

void GenSelectOverlapCmd::previewLevel() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    // appliedLevel_ stays as it is here, so a later OK still compares with the last applied level
    // and not with the previewed one.
    if (selector_) selector_->run(d->getInt(kLevel));
    // The tick goes before refresh, so that the marker pair is refreshed from a dialog already out
    // of marker mode.
    d->setBool(kSelection, false);
    refresh();
    requestRedraw(0);
}

void GenSelectOverlapCmd::onNumberChanged(int id, double, int) {
    if (id == kLevel) previewLevel();
}

void GenSelectOverlapCmd::onIntChanged(int id, int, int) {
    if (id == kLevel) previewLevel();
}

void GenSelectOverlapCmd::onMouseUp(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    // The tests run left to right: nothing is placed without a dialog or outside marker mode, and
    // the switch to the other point below happens only after place has reported success.
    if (!d || !markers_.placing(*d) || !markers_.place(event, *d)) return;
    if (INaxMarkersWidget* widget = markers_.widget()) widget->isComplete();
    requestRedraw(0);
    markers_.switchPoint(*d, this);
}

void GenSelectOverlapCmd::onEvent(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    if (d && markers_.switchRequested(event, *d)) markers_.switchPoint(*d, this);
}

void GenSelectOverlapCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    previousLevel_ = appliedLevel_;
    appliedLevel_ = d ? d->getInt(kLevel) : kStartLevel;
    cancelled_ = false;
    // An unchanged level costs no second run. With 5 applied and 7 in the dialog, previousLevel_
    // becomes 5, appliedLevel_ 7 and the finder runs; another apply at 7 stops here.
    if (previousLevel_ == appliedLevel_) return;
    BusyIndicator busy(translated("Performing uniform sample..."), 0);
    if (selector_ && selector_->run(appliedLevel_) < 0) {
        // The selections are as the run found them: the level is not applied.
        cancelled_ = true;
        // Taking the old level back keeps the comparison above meaningful: the next apply at the
        // refused level sees a difference and runs again.
        appliedLevel_ = previousLevel_;
        return;
    }
    contentChanged(0);
    requestRedraw(0);
    notifyModelChanged();
}

bool GenSelectOverlapCmd::ok() {
    apply();
    if (cancelled_) {
        // The user stopped the selection: both objects as they were.
        cancel();
        return false;
    }
    if (selector_) selector_->finish();  // keeps both selections
    endEdit(true);
    notifyModelChanged();
    return true;
}

bool GenSelectOverlapCmd::cancel() {
    BusyIndicator busy(translated("Restoring initial state..."), 0);
    if (selector_) selector_->cancel();  // both selections back
    endEdit(false);
    endActive();
    return true;
}

void GenSelectOverlapCmd::finish() {
    SPtr<IGuiCursor> cursor;
    if (cursor) cursor->pop(this, 0);
    selector_.release();
    notifyModelChanged();
    requestRedraw(0);
}

IScriptCommand* GenSelectOverlapCmd::declareScript() {
    ScriptDeclaration script("select_overlap");
    script.addInt("level", 1, -1);
    return script.command();
}

bool GenSelectOverlapCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    // Checked before the run begins: a refused value attaches nothing.
    const int level = arguments->getInt(LumCString::borrowed("level"));
    if (!validLevel(level)) return false;
    if (!beginScriptRun()) return false;
    if (IGuiDialogBuilder* d = dialog()) d->setInt(kLevel, level);
    // The OK that ends the run applies the level, whatever was applied.
    appliedLevel_ = -1;
    return endScriptRun();
}

bool GenSelectOverlapCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    arguments->setInt(LumCString::borrowed("level"), d->getInt(kLevel));
    return true;
}
