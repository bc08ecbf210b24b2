/*
 * Moves the points of the command's objects along their normals, with one offset tool per object
 * and an arrow to show the direction. start fills offsetters_ and arrows_ with one entry per
 * object, null where there is no tool or arrow, so that a number means the same object in both
 * lists; the other methods rely on this. flipped_ carries the direction from the Flip button to
 * apply, which turns it into the sign of the distance. ok runs apply before it commits the tools,
 * cancel has the tools undo their work, and finish empties both lists.
 */
#include "commands/gen_offset_points_cmd.h"

#include <cmath>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "geometry/nax_vector.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_arrow.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_node_factory.h"
#include "host_api/inax_object_iter.h"
#include "host_api/inax_points.h"
#include "host_api/iscript_factory.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_offsetter.h"

namespace {

// The arrow's sizes as shares of the document's measure.
constexpr double kArrowLength = 0.15;
constexpr double kArrowRadius = 0.009;

// A new arrow under the node, or null without a node factory.
INaxArrow* createArrow(INaxSceneNode* parent) {
    SPtr<INaxNodeFactory> factory;
    if (!factory) return nullptr;
    INaxUnknown* node = factory->create(LumCString::borrowed(INaxArrow::kInterfaceName), parent,
                                        LumCString::borrowed("node"));
    QueryCast<INaxArrow> arrow(node);
    // The raw pointer outlives the QueryCast because the scene holds the arrow, so callers must
    // not release it.
    return arrow.get();
}

}  // namespace

GenOffsetPointsCmd::GenOffsetPointsCmd() {
    setText(translated("Offset Points"));
    // Only spares early reallocations; more than 21 objects work just as well.
    arrows_.reserve(21);
}

// Defined here, where IPointOffsetter is a complete type; the header only declares its name.
GenOffsetPointsCmd::~GenOffsetPointsCmd() = default;

bool GenOffsetPointsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

// Objects without a point part are passed over, but one point object without oriented normals
// disables the command for all, since its points would have no direction to move in. anyPoints
// rejects a selection in which every object was passed over.
bool GenOffsetPointsCmd::isEnabled(IComponentCommandState* state) {
    if (!state || state->flag("inCommand") || !state->activeTypeIs("Point") ||
        state->flag("allObjectsEmpty") || state->flag("sectionCurrent"))
        return false;
    INaxObjectIter* walk = state->activeObjects();
    if (!walk) return false;
    bool anyPoints = false;
    for (INaxDocObject* o = walk->first(); o; o = walk->next()) {
        INaxPoints* points = iNaxPoints(o);
        if (!points) continue;
        if (!hasOrientedNormals(points)) return false;
        anyPoints = true;
    }
    return anyPoints;
}

void GenOffsetPointsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->addEdit({LumCString::borrowed("Offset"), kOffset}, translated("Offset"), 3, 1, 3, 0, 0,
                     0);
    builder->addPushButton({LumCString::borrowed("Flip"), kFlip}, translated("Flip"), 1);
    builder->addCheckBox({LumCString::borrowed("DeleteOutliers"), kDeleteOutliers},
                         translated("Delete Outliers"));
    // The offset's range is missing here because it depends on the document's measure, which start
    // reads.
    builder->setBool(kDeleteOutliers, true);
    builder->endGroup();
    builder->endGroup();
}

// Numbers outside 1 to the count answer null, the same as an object that has no arrow.
INaxArrow* GenOffsetPointsCmd::arrow(int i) const {
    return i >= 1 && i <= static_cast<int>(arrows_.size()) ? arrows_[static_cast<size_t>(i - 1)]
                                                           : nullptr;
}

bool GenOffsetPointsCmd::start() {
    const double m = measure(1);
    if (IGuiDialogBuilder* d = dialog()) {
        // The range has no negative half: the opposite direction comes from Flip. With a measure
        // of 200 the distance runs from 0 to 200.
        d->setRange(kOffset, 0.0, m, 0.001 * m, 4, 0);
        d->setDouble(kOffset, 0.0, 0);
        d->prepare(1);
    }
    BusyIndicator busy(translated("Initializing..."));
    const int n = objectCount();
    LumProgressSplit split(n);
    // Both lists are emptied first, or a second start would append behind the old entries and
    // break the numbering.
    offsetters_.releaseAll();
    arrows_.clear();
    for (int i = 1; i <= n; ++i) {
        INaxDocObject* o = object(i);
        INaxPoints* points = iNaxPoints(o);
        IPtr<IPointOffsetter> offsetter;
        INaxArrow* shown = nullptr;
        if (points) {
            offsetter = createByName<IPointOffsetter>();
            if (offsetter) offsetter->attach(points);
            double point[3] = {0.0, 0.0, 0.0};
            double normal[3] = {0.0, 0.0, 0.0};
            // Without a centre to stand on there is no arrow, but the tool is kept and still
            // offsets the points.
            if (offsetter && offsetter->pickCentre(point, normal)) {
                shown = createArrow(objectNode(o));
                if (shown) {
                    shown->setOrigin(NaxVector(point[0], point[1], point[2]));
                    shown->setDirection(NaxVector(normal[0], normal[1], normal[2]));
                    // With a measure of 200 the arrow is 30 long and its radius is 1.8.
                    shown->setLength(kArrowLength * m);
                    shown->setExtent(kArrowLength * m);
                    shown->setRadius(kArrowRadius * m);
                }
            }
        }
        // Appended even when null, so that entry i stays with object i in both lists.
        offsetters_.append(offsetter.get());
        arrows_.push_back(shown);
        split.step();
    }
    // The new tools and arrows begin unflipped, and the flag has to agree with them.
    flipped_ = false;
    split.finish();
    return true;
}

// Has to run after the tools took their new settings, since it asks each of them for its present
// count. The counts are summed over all objects: 3 in one and 4 in another give "Delete Outliers
// (7)".
void GenOffsetPointsCmd::updateOutlierLabel() {
    int total = 0;
    for (int i = 1; i <= offsetters_.count(); ++i)
        if (IPointOffsetter* offsetter = offsetters_.at(i)) total += offsetter->unresolvedCount();
    for (int i = 1; i <= offsetters_.count(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points) continue;
        points->selectionChanged();
        points->pointsChanged();
    }
    if (IGuiDialogBuilder* d = dialog()) {
        const LumWString count(total);
        LumWString label;
        // The count goes in through %1, so one translated text serves every number.
        translateMessage(label, "Delete Outliers (%1)", &count);
        d->setLabel(kDeleteOutliers, label, 0);
    }
    notifyModelChanged();
}

// Changes the tools at once, without waiting for apply. Flip ignores the state passed in and
// reverses whatever is set, and an unknown id returns before the notifications.
void GenOffsetPointsCmd::onToggle(int id, int state) {
    if (id == kFlip) {
        for (int i = 1; i <= offsetters_.count(); ++i) {
            if (IPointOffsetter* offsetter = offsetters_.at(i)) offsetter->flipOffset();
            if (INaxArrow* shown = arrow(i)) shown->reverse();
        }
        // Remembered for the next apply, which sets a distance anew and would otherwise lose the
        // direction.
        flipped_ = !flipped_;
    } else if (id == kDeleteOutliers) {
        // True keeps the outliers and false deletes them, so an unticked box (state 0) passes
        // true.
        for (int i = 1; i <= offsetters_.count(); ++i)
            if (IPointOffsetter* offsetter = offsetters_.at(i))
                offsetter->excludeUnresolved(state == 0);
        updateOutlierLabel();
    } else {
        return;
    }
    contentChanged(0);
    requestRedraw(0);
}

void GenOffsetPointsCmd::apply() {
    BusyIndicator busy(translated("Processing..."));
    IGuiDialogBuilder* d = dialog();
    // Without a dialog the distance is 0 and the outliers are kept.
    double distance = d ? d->getDouble(kOffset) : 0.0;
    const bool keep = !(d && d->getBool(kDeleteOutliers));
    // A distance of 5 becomes -5 after one Flip and is 5 again after two.
    if (flipped_) distance = -distance;
    for (int i = 1; i <= offsetters_.count(); ++i) {
        IPointOffsetter* offsetter = offsetters_.at(i);
        if (!offsetter) continue;
        offsetter->setOffset(distance);
        offsetter->excludeUnresolved(keep);
        objectChanged(object(i), 0);
    }
    updateOutlierLabel();
    requestRedraw(0);
}

// Applies first, so that values changed since the last Apply are included, then commits each tool.
// The edit is ended last, after the changes are closed.
bool GenOffsetPointsCmd::ok() {
    apply();
    LumProgressSplit split(offsetters_.count());
    for (int i = 1; i <= offsetters_.count(); ++i) {
        if (IPointOffsetter* offsetter = offsetters_.at(i)) offsetter->finish();
        split.step();
    }
    finishChanges(0);
    requestRedraw(0);
    endEdit(true);
    return true;
}

// The lists stay filled here; finish empties them.
bool GenOffsetPointsCmd::cancel() {
    for (int i = 1; i <= offsetters_.count(); ++i) {
        IPointOffsetter* offsetter = offsetters_.at(i);
        if (!offsetter) continue;
        offsetter->cancel();
        objectChanged(object(i), 0);
    }
    return true;
}

void GenOffsetPointsCmd::finish() {
    offsetters_.releaseAll();
    // Drops the pointers only, as the scene holds the arrows.
    arrows_.clear();
}

IScriptCommand* GenOffsetPointsCmd::declareScript() {
    ScriptDeclaration script("offset_points");
    script.addReal("offset", 1, -1.0);
    script.addBool("flip", 1, false);
    script.addBool("delete_outliers", 1, false);
    return script.command();
}

// Checks the offset before beginScriptRun, so a refused script leaves no run open.
bool GenOffsetPointsCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    const double offset = arguments->getReal(LumCString::borrowed("offset"), 0);
    // A distance that is no number would move every point to NaN.
    if (!std::isfinite(offset)) return false;
    if (!beginScriptRun()) return false;
    if (IGuiDialogBuilder* d = dialog()) d->setDouble(kOffset, offset, 0);
    // Goes through onToggle so that tools, arrows and flipped_ turn together; setting the flag
    // alone would leave the arrows behind.
    if (arguments->getBool(LumCString::borrowed("flip"))) onToggle(kFlip, 1);
    if (IGuiDialogBuilder* d = dialog())
        d->setBool(kDeleteOutliers, arguments->getBool(LumCString::borrowed("delete_outliers")));
    return endScriptRun();
}

// The distance is recorded as the dialog shows it and the direction apart from it: 5 with Flip on
// is written as 5 and true, from which a replay gets -5 again.
bool GenOffsetPointsCmd::recordScript(IScriptArgs* arguments) {
    if (!arguments) return false;
    IGuiDialogBuilder* d = dialog();
    arguments->setReal(LumCString::borrowed("offset"), d ? d->getDouble(kOffset) : 0.0);
    arguments->setBool(LumCString::borrowed("flip"), flipped_);
    arguments->setBool(LumCString::borrowed("delete_outliers"), d && d->getBool(kDeleteOutliers));
    return true;
}
