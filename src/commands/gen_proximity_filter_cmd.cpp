/*
 * Removes the points whose distance from an axis lies outside a range, and keeps its own undo
 * steps while the dialog is open. filterPass first finds the removals of all objects and only then
 * records and applies them, so a refusal changes no object. table_ holds saved masks and
 * selections for each object, and step_ is the number of recorded passes now in effect; swapStep
 * moves by one step by exchanging live and saved bits. ok folds the steps into one step of the
 * object's own history, while cancel returns to the state at start. A script run fills the
 * dialog's fields and uses the same filterPass.
 */
#include "commands/gen_proximity_filter_cmd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "commands/command_frame.h"
#include "commands/proximity_history.h"
#include "commands/scene_nodes.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/matrix4.h"
#include "host_api/iaxis_aligner_widget.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_cursor.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "host_api/iscript_engine.h"
#include "host_api/iscript_factory.h"
#include "runtime/bit_vector.h"

namespace {

// The sign of a stored distance carries its check box: ok writes 5 as -5 when that bound is off,
// and start takes the size and the sign apart again. A stored 0 counts as nothing stored.
constexpr const char kMinKey[] = "Advanced/Filter By Distance/Min Value";
constexpr const char kMaxKey[] = "Advanced/Filter By Distance/Max Value";

// What a pass works on of one object: a scan part first, else its points.
struct FilterTarget {
    INaxScan* scan = nullptr;
    INaxPoints* points = nullptr;
    BitVector* mask = nullptr;       // the scan's points with data, or the deleted points
    BitVector* selection = nullptr;  // the object's selection
    RealPArray* positions = nullptr;

    // The mask has opposite senses: a set bit is a point with data in a scan, but a deleted point
    // in a point object, so code that reads or changes it must branch on the kind. An object that
    // is neither leaves all pointers null. Ask usable before historyOn or notify, which take
    // points as given when there is no scan.
    explicit FilterTarget(INaxDocObject* object) {
        if ((scan = iNaxScan(object))) {
            mask = scan->pointMask();
            selection = scan->selection();
            positions = scan->points();
        } else if ((points = iNaxPoints(object))) {
            mask = points->deletedBits();
            selection = points->selectedBits();
            positions = points->positions();
        }
    }
    bool usable() const { return mask && selection && positions; }
    bool historyOn() const { return scan ? scan->isRecordingHistory() : points->historyEnabled(); }
    // The notices after the mask or the selection changed.
    void notify() const {
        if (scan) {
            scan->redraw();
            if (IScan* data = QueryCast<IScan>(scan->scanData()).get()) data->invalidate();
            scan->notifyChanged(1, 1, nullptr);
        } else {
            points->pointsChanged();
            points->selectionChanged();
            points->update();
        }
    }
};

// What one pass removes of one object.
struct DistanceRemoval {
    INaxDocObject* object;
    BitVector removed;
    int live;  // the object's points before the pass
};

// Tells the user that the distances keep no point of the object, whose
// every point would go.
bool refuseEmptyShell(INaxDocObject* object, bool minOn, double minimum, bool maxOn,
                      double maximum) {
    // The caller has at least one bound on, so the last message is reached only with the maximum
    // on alone.
    const LumWString name = objectNameText(object);
    if (minOn && maxOn)
        return refuse("%1 keeps no point between %2 and %3 from the axis: every point would go.",
                      name, numberText(minimum), numberText(maximum));
    if (minOn)
        return refuse("%1 keeps no point at %2 or more from the axis: every point would go.", name,
                      numberText(minimum));
    return refuse("%1 keeps no point within %2 of the axis: every point would go.", name,
                  numberText(maximum));
}

void storeSetting(const char* key, double value) {
    if (SPtr<IDataStore> settings; settings) settings->setDouble(0, key, value);
}

bool scriptRunning() {
    SPtr<IScriptEngine> engine;
    return engine && engine->isRunning();
}

}  // namespace

GenProximityFilterCmd::GenProximityFilterCmd() {
    setText(translated("Filter By Distance"));
}

GenProximityFilterCmd::~GenProximityFilterCmd() {
    // finish deletes the table and sets it to null, so this frees it only when the command is
    // destroyed without finish having run.
    delete table_;
}

bool GenProximityFilterCmd::queryInterface(const char* name, void* context, bool flag) {
    // The name is written out because className() would give a subclass's name here. A subclass
    // thus answers to its own name first and to this one as well.
    return queryInterfaceClass(name, context, this, "GenProximityFilterCmd") ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenProximityFilterCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("sectionCurrent") &&
           state->objectCount() >= 1;
}

void GenProximityFilterCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    const LumWString none = LumWString::empty();
    builder->beginGroup(0, none, 1);
    builder->beginGroup(1, translated("Distances"), 1);
    builder->beginRow(0, none, 0);
    builder->beginColumns(1);
    builder->beginGroup(0, none, 1);
    builder->addCheckBox({LumCString::borrowed("MinCheck"), kMinCheck},
                         translated("Remove Data Within"));
    builder->addSpacing(2);
    builder->addCheckBox({LumCString::borrowed("MaxCheck"), kMaxCheck},
                         translated("Remove Data Beyond"));
    builder->endGroup();
    builder->beginGroup(0, none, 1);
    builder->addEdit({LumCString::borrowed("MinCombo"), kMinField}, none, 2, 1, 3, 0, 0, 0);
    builder->addEdit({LumCString::borrowed("MaxCombo"), kMaxField}, none, 2, 1, 3, 0, 0, 0);
    builder->endGroup();
    builder->endColumns();
    builder->endGroup();
    builder->endGroup();
    builder->beginCheckGroup({LumCString::borrowed("AxisBox"), kAxisBox}, 1,
                             translated("Align Axis"), 1);
    // The widget is fetched and attached once and kept for later dialogs. If the host gives none,
    // aligner_ stays null, which refresh and finish test for.
    if (!aligner_) {
        SPtr<IAxisAlignerWidget> widget;
        if (widget) {
            aligner_ = widget.get();
            aligner_->attach(this, 0, 6);
            aligner_->setDialog(builder);
        }
    }
    builder->addPushButton({LumCString::borrowed("AxisAlign"), kAxisAlign}, translated("Align"), 1);
    builder->endGroup();
    builder->endGroup();
    // Both bounds begin switched on; start changes the boxes afterwards if distances were stored.
    builder->setBool(kMinCheck, true);
    builder->setBool(kMaxCheck, true);
}

void GenProximityFilterCmd::refresh() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    const bool minOn = d->getBool(kMinCheck);
    const bool maxOn = d->getBool(kMaxCheck);
    // With both bounds off a pass would return Off at once, so Apply is disabled rather than left
    // without effect.
    d->setEnabled(kApplyButtonId, minOn || maxOn, -30000);
    setNodeVisible(minGroup_, minOn);
    setNodeVisible(maxGroup_, maxOn);
    d->setEnabled(kMinField, minOn, -30000);
    d->setEnabled(kMaxField, maxOn, -30000);
    if (aligner_) d->showControl(kAxisBox, minOn || maxOn);
}

bool GenProximityFilterCmd::start() {
    if (!currentObject()) return false;
    // An old table is emptied, not replaced, and step_ goes back to 0 with it: the two must agree,
    // since step_ counts steps held in the table.
    if (table_)
        table_->clear();
    else
        table_ = new ProximityHistoryTable;
    step_ = 0;
    refused_ = RefusedValues();
    minGroup_ = maxGroup_ = nullptr;
    double largest = 0.0, smallest = 0.0;
    estimateAxis(largest, smallest);

    // The limits follow the estimated distances: a largest distance of 100 gives upper = 120 and
    // lower = 0.24.
    double upper = 1.2 * largest;
    double lower = 0.002 * upper;
    double storedMin = 0.0, storedMax = 0.0;
    if (SPtr<IDataStore> settings; settings) {
        storedMin = settings->getDouble(kMinKey, nullptr);
        storedMax = settings->getDouble(kMaxKey, nullptr);
    }
    IGuiDialogBuilder* d = dialog();
    if (d) {
        if (storedMin != 0.0 && storedMax != 0.0) {
            // The range is widened so that the stored distances fit. With limits 0.24 and 120, a
            // stored minimum of -5 and maximum of 300, upper becomes 300, lower stays 0.24, the
            // minimum's box is cleared and the maximum's is set.
            upper = std::max(upper, std::fabs(storedMax));
            lower = std::min(lower, std::fabs(storedMin));
            d->setBool(kMaxCheck, storedMax > 0);
            d->setBool(kMinCheck, storedMin > 0);
        }
        d->setRange(kMaxField, lower, upper, 0.002 * largest, 4, 0);
        d->setRange(kMinField, lower, upper, 0.002 * largest, 4, 0);
        d->setDisplayedDouble(kMaxField, 0.0002 * largest, 4);
        d->setDisplayedDouble(kMinField, 0.0002 * largest, 4);
        // Each field takes its stored distance without the sign, or the estimate when nothing was
        // stored.
        d->setDouble(kMaxField, storedMax != 0.0 ? std::fabs(storedMax) : largest, 0);
        d->setDouble(kMinField, storedMin != 0.0 ? std::fabs(storedMin) : smallest, 0);
    }
    buildPreview();
    // finish takes this cursor off again with the matching pop.
    if (SPtr<IGuiCursor> cursor; cursor) cursor->push(this, 14, 0);
    // Runs after the boxes are set and the preview is built, because it derives the visibility of
    // the preview's groups from the boxes.
    refresh();
    requestRedraw(0);
    return true;
}

// Answers Off when there is no dialog, no table or no bound switched on, Refused when an object
// would lose all its points, and Done otherwise, even if no point was removed. quietRepeat holds
// back the message when the same values were refused just before.
GenProximityFilterCmd::Pass GenProximityFilterCmd::filterPass(bool quietRepeat) {
    IGuiDialogBuilder* d = dialog();
    if (!d || !table_) return Pass::Off;
    const bool minOn = d->getBool(kMinCheck);
    const bool maxOn = d->getBool(kMaxCheck);
    if (!minOn && !maxOn) return Pass::Off;
    const double minimum = d->getDouble(kMinField);
    const double maximum = d->getDouble(kMaxField);
    // Limits are squared so that no root is needed for each point: 2 and 5 become 4 and 25, so a
    // squared distance of 9 stays and 30 goes. A point exactly on a limit stays. A bound that is
    // off gets -1, below every square, or the largest float.
    const double lo = minOn ? minimum * minimum : -1.0;
    const double hi = maxOn ? maximum * maximum : std::numeric_limits<float>::max();

    SPtr<IGenGfxService> gfx;
    const int n = objectCount();
    INaxDocObject* reference = object(1);
    // Every object's removals are found first: a pass that would leave an
    // object with points without any changes no object.
    std::vector<DistanceRemoval> removals;
    removals.reserve(n > 0 ? n : 0);
    for (int i = 1; i <= n; ++i) {
        INaxDocObject* doc = object(i);
        FilterTarget target(doc);
        if (!target.usable()) continue;
        // The entry is made even if this pass is refused later, so a history in the table may hold
        // no steps; swapStep and ok check the count before they touch one.
        table_->findOrCreate(doc);
        // All objects are measured against one axis, so each object's points are first brought
        // into the coordinates of object(1).
        const Matrix4 placed = gfx ? gfx->relativeTransform(doc, reference) : Matrix4();

        // The squared radial distance of a point from the axis.
        const auto outOfRange = [&](int k) {
            double xyz[3];
            target.positions->getDoubles(k, xyz);
            const NaxVector q = placed.transformPoint(NaxVector(xyz[0], xyz[1], xyz[2])) - origin_;
            // s is the length of q along the axis, so d2 is the square of the part at right angles
            // to it. This holds only while axis_ has length 1. With q = (3, 4, 7) and the axis (0,
            // 0, 1), s is 7 and d2 = 74 - 49 = 25, a distance of 5.
            const double s = dotProduct(q, axis_);
            const double d2 = dotProduct(q, q) - s * s;
            return d2 < lo || d2 > hi;
        };
        const int count = target.positions->size();
        DistanceRemoval removal{doc, BitVector(count), 0};
        BitVector& removed = removal.removed;
        if (target.scan) {
            // Every point is marked before the next loop starts, because that loop looks up the
            // marks of corner points, which may have any index.
            BitVector out(count);
            for (int k = count; k >= 1; --k)
                if (outOfRange(k)) out.set(k);
            target.mask->forEachMember(1, [&](int k) {
                ++removal.live;
                int corners[4];
                // A scan point goes as soon as one of its corner points is out of range, even if
                // the point itself is within. Corner numbers outside 1..count are skipped.
                target.scan->cornerPoints(k, corners);
                for (int c : corners)
                    if (c > 0 && c <= count && out.isSet(c)) {
                        removed.set(k);
                        break;
                    }
                return true;
            });
        } else {
            for (int k = count; k >= 1; --k) {
                // Deleted points are neither counted nor marked, so `removed` holds live points
                // only and its count can be compared with `live`.
                if (target.mask->isSet(k)) continue;
                ++removal.live;
                if (outOfRange(k)) removed.set(k);
            }
        }
        // Equal counts mean that no live point would remain: 40 of 40 is refused, 39 of 40 is not.
        // An object with no live point to begin with does not stop the pass.
        if (removal.live > 0 && removed.getNumSet() == removal.live) {
            const RefusedValues values{minOn, minimum, maxOn, maximum};
            if (!quietRepeat || !(refused_ == values))
                refuseEmptyShell(doc, minOn, minimum, maxOn, maximum);
            refused_ = values;
            return Pass::Refused;
        }
        removals.push_back(std::move(removal));
    }

    bool recorded = false;
    for (DistanceRemoval& removal : removals) {
        FilterTarget target(removal.object);
        ProximityHistory& history = table_->findOrCreate(removal.object);
        // Steps that were undone are dropped before a new one is added: after three passes and two
        // undos step_ is 1, and steps 2 and 3 go.
        history.cutTo(step_);
        // A single object that loses nothing gets no step. With several objects each gets one,
        // even an empty one, so that step k means the same pass in all of them.
        if (removal.removed.getNumSet() == 0 && n == 1) continue;
        // Saved before the removal, so the step holds the state that undo has to bring back.
        history.push(*target.mask, *target.selection);
        if (target.scan) {
            target.scan->removePoints(&removal.removed, 1);
        } else {
            *target.mask |= removal.removed;
            target.points->pointsChanged();
            target.points->selectionChanged();
            target.points->update();
        }
        objectChanged(removal.object, 0);
        recorded = true;
    }
    // Counts the pass once, however many objects it recorded.
    if (recorded) ++step_;
    // A completed pass forgets the refused values, so refusing them again later shows the message
    // again.
    refused_ = RefusedValues();
    requestRedraw(0);
    return Pass::Done;
}

void GenProximityFilterCmd::apply() {
    filterPass();
    requestRedraw(0);
}

// Exchanges the live bits with those saved in step k, so the same call serves undo and redo. If
// the step holds A and B is live, the first call makes A live and keeps B, and the second brings B
// back. Steps must be walked one at a time in order, since each holds only the state next to it.
// table_ must not be null.
void GenProximityFilterCmd::swapStep(int k) {
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* doc = object(i);
        FilterTarget target(doc);
        ProximityHistory* history = table_->find(doc);
        if (!target.usable() || !history || k > history->count()) continue;
        target.mask->swap(*history->mask(k));
        target.selection->swap(*history->selection(k));
        target.notify();
        objectChanged(doc, 0);
    }
    requestRedraw(0);
}

void GenProximityFilterCmd::onEvent(IGuiEvent* event) {
    if (!event || !table_ || table_->size() == 0) return;
    if (event->code() == kUndoEvent) {
        if (step_ <= 0) return;
        // With step_ 2, undo swaps step 2 and leaves step_ at 1; a redo then raises step_ to 2 and
        // swaps step 2 again.
        const int k = step_;
        step_ = k - 1;
        swapStep(k);
    } else if (event->code() == kRedoEvent) {
        // The first object's history stands for all in this test, because one pass adds a step to
        // each of them.
        ProximityHistory* first = table_->find(object(1));
        if (!first || step_ >= first->count()) return;
        step_ += 1;
        swapStep(step_);
    }
}

// Once the table has entries, a last pass is run so that distances changed since the last Apply
// still take effect. With unchanged distances and one object it finds nothing more to remove and
// adds no step.
bool GenProximityFilterCmd::ok() {
    // The last pass is refused as an Apply is: every object goes back to
    // its state at start and the edit ends unchanged.
    if (table_ && table_->size() > 0 && filterPass(true) == Pass::Refused) {
        backToStart();
        endEdit(false);
        return false;
    }
    IGuiDialogBuilder* d = dialog();
    if (step_ <= 0 || !table_) {
        endEdit(false);
        return true;
    }
    // Counts the objects whose own history takes a step; if none of them records history, the edit
    // ends as unchanged although points were removed.
    int folded = 0;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* doc = object(i);
        FilterTarget target(doc);
        ProximityHistory* history = table_->find(doc);
        if (!target.usable() || !history || history->count() == 0 || !target.historyOn()) continue;
        ++folded;
        // The object's own history gets one step from the state at start to
        // the final state: recorded while the state at start is live.
        target.mask->swap(*history->mask(1));
        target.selection->swap(*history->selection(1));
        if (target.scan) {
            target.scan->prepareBounds();
            target.scan->removePoints(nullptr, 0);
        } else {
            target.points->beginHistoryStep();
            target.points->recordHistoryStep(1, 1);
        }
        // Since the first swap, step 1 has been holding the final state. This second swap makes it
        // live again; without it the object would be left as it was at start.
        target.mask->swap(*history->mask(1));
        target.selection->swap(*history->selection(1));
        if (target.scan) target.scan->redraw();
    }
    endEdit(folded > 0);
    // Distances given by a script are not stored, so they do not replace the ones the user last
    // confirmed in the dialog.
    if (d && !scriptRunning()) {
        const double minimum = d->getDouble(kMinField);
        const double maximum = d->getDouble(kMaxField);
        storeSetting(kMinKey, d->getBool(kMinCheck) ? minimum : -minimum);
        storeSetting(kMaxKey, d->getBool(kMaxCheck) ? maximum : -maximum);
    }
    return true;
}

void GenProximityFilterCmd::backToStart() {
    // With step_ 0 the live state is already the one at start: either no pass was recorded or all
    // were undone.
    if (step_ <= 0 || !table_) return;
    step_ = 1;
    for (int i = 1; i <= objectCount(); ++i)
        if (ProximityHistory* history = table_->find(object(i))) history->cutTo(1);
    step_ = 0;
    // Step 1 was saved before the first pass, so one swap leads straight back, however many passes
    // followed. After three passes, steps 2 and 3 are dropped unread and step 1 brings back the
    // start.
    swapStep(1);
}

bool GenProximityFilterCmd::cancel() {
    backToStart();
    endEdit(false);
    return true;
}

void GenProximityFilterCmd::finish() {
    if (aligner_) aligner_->detach();
    clearGroup(objectNode(currentObject()));
    // The groups were part of the drawing just cleared, so their pointers must not be used again.
    minGroup_ = maxGroup_ = nullptr;
    delete table_;
    // Set to null because onEvent, filterPass, ok and backToStart take a null table as a sign that
    // there is nothing to work on.
    table_ = nullptr;
    if (SPtr<IGuiCursor> cursor; cursor) cursor->pop(this, 0);
    requestRedraw(0);
}

IScriptCommand* GenProximityFilterCmd::declareScript() {
    // Asks this object through the virtual queryInterface which subclass it is, so one body serves
    // both scripts. An object that answers to neither name declares no script.
    const auto answers = [this](const char* className) {
        void* found = nullptr;
        return queryInterface(className, &found, false) && found;
    };
    const char* name = nullptr;
    if (answers("GenProximityFilterUnordCmd"))
        name = "filter_by_distance_unordered";
    else if (answers("GenProximityFilterOrdCmd"))
        name = "filter_by_distance_ordered";
    if (!name) return nullptr;
    ScriptDeclaration script(name);
    script.addReal("min_distance", 1, -1);
    script.addReal("max_distance", 1, -1);
    return script.command();
}

bool GenProximityFilterCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    const double minimum = arguments->getReal(LumCString::borrowed("min_distance"), 0);
    const double maximum = arguments->getReal(LumCString::borrowed("max_distance"), 0);
    // The dialog never lets the minimum pass the maximum: a script may not
    // either (every point would go).
    if (!std::isfinite(minimum))
        return refuse("min_distance: %1 is not a finite number.", numberText(minimum));
    // These tests come first because NaN compares false with everything: it would pass the order
    // test below and then quietly switch its bound off.
    if (!std::isfinite(maximum))
        return refuse("max_distance: %1 is not a finite number.", numberText(maximum));
    // Order matters only when both bounds are on: 10 with 5 is refused, but 10 with -1 runs with
    // the minimum alone.
    if (minimum > 0 && maximum > 0 && minimum > maximum)
        return refuse(
            "min_distance: %1 is above max_distance %2: no point lies within both, every point "
            "would go (a distance of 0 or less turns its bound off).",
            numberText(minimum), numberText(maximum));
    if (!beginScriptRun()) return false;
    if (IGuiDialogBuilder* d = dialog()) {
        // A distance of 0 or less clears its box, so filterPass does not use the number written to
        // that field.
        d->setBool(kMinCheck, minimum > 0);
        d->setBool(kMaxCheck, maximum > 0);
        d->setDouble(kMinField, minimum, 0);
        d->setDouble(kMaxField, maximum, 0);
    }
    // A pass that would empty an object is refused: the host ends the run
    // with cancel.
    if (filterPass() == Pass::Refused) return false;
    return endScriptRun();
}

bool GenProximityFilterCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    // A bound that is off is recorded as -1, which runScript reads as off again, so a recorded run
    // repeats the same choice of bounds.
    arguments->setReal(LumCString::borrowed("min_distance"),
                       d->getBool(kMinCheck) ? d->getDouble(kMinField) : -1);
    arguments->setReal(LumCString::borrowed("max_distance"),
                       d->getBool(kMaxCheck) ? d->getDouble(kMaxField) : -1);
    return true;
}

bool GenProximityFilterOrdCmd::queryInterface(const char* name, void* context, bool flag) {
    // The subclass's own name is tried before the base's; declareScript relies on this answer to
    // pick the script's name.
    return queryInterfaceClass(name, context, this, className()) ||
           GenProximityFilterCmd::queryInterface(name, context, flag);
}

bool GenProximityFilterOrdCmd::isEnabled(IComponentCommandState* state) {
    // The ordered form takes scans only, in addition to the base's conditions.
    return GenProximityFilterCmd::isEnabled(state) && state->activeTypeIs("Scan");
}

bool GenProximityFilterUnordCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           GenProximityFilterCmd::queryInterface(name, context, flag);
}

bool GenProximityFilterUnordCmd::isEnabled(IComponentCommandState* state) {
    // The unordered form takes point objects only, so an active type enables one of the two forms
    // at most.
    return GenProximityFilterCmd::isEnabled(state) && state->activeTypeIs("Point");
}
