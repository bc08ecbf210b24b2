/*
 * Grows a hand-made selection through a primitive selector that is held from start to finish.
 * Mouse events go to a picking command, and each mouse release counts the selected points again to
 * enable or grey the fill button, whose toggle calls apply. For an object without normals, start
 * takes a snapshot before attaching the selector; ok turns it into a history item, cancel drops
 * the new normals, and finish clears the state of the run.
 */
#include "commands/gen_select_primitive_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_container_int.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_picking_cmd.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_history_state.h"
#include "tools/ipoint_primitive_selector.h"
#include "tools/point_tool_frame.h"

GenSelectPrimitiveCmd::GenSelectPrimitiveCmd() {
    setText(translated("Select Primitive"));
}

GenSelectPrimitiveCmd::~GenSelectPrimitiveCmd() = default;

bool GenSelectPrimitiveCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenSelectPrimitiveCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("recordingMacro") &&
           !state->flag("sectionCurrent") && state->flag("singleObjectActive") &&
           state->activeTypeIs("Point") && !state->flag("allObjectsEmpty");
}

void GenSelectPrimitiveCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->showControl(kApplyButtonId, false);
    builder->beginGroup(1, LumWString::empty(), 1);
    builder->addPushButton({LumCString::borrowed("Fill"), kFill}, translated("Select Primitive"),
                           1);
    builder->endGroup();
}

bool GenSelectPrimitiveCmd::start() {
    notifyModelChanged();
    selector_ = createByName<IPointPrimitiveSelector>();
    INaxPoints* points = iNaxPoints(currentObject());
    normalsMadeFor_ = nullptr;
    withoutNormals_.release();
    if (points && !points->hasNormals()) {
        // The selector gives the object normals: the object as it was is
        // kept, for the history at OK or for cancel.
        withoutNormals_ = createPointHistoryState();
        // normalsMadeFor_ is set only together with a usable snapshot, so ok and cancel can go by
        // this pointer alone. After a failed init both members are null.
        if (withoutNormals_ && withoutNormals_->init(points, IPointHistoryState::kNormals))
            normalsMadeFor_ = points;
        else
            withoutNormals_.release();
    }
    if (selector_) {
        // The selector works on the object from here on, so the snapshot above has to be taken
        // first.
        selector_->attach(points, true);
        selector_->begin();
    }
    refresh();
    return true;
}

void GenSelectPrimitiveCmd::refresh() {
    notifyModelChanged();
    INaxPoints* points = iNaxPoints(currentObject());
    // With 9 points selected the button is grey, with 10 it is live; a missing point object greys
    // it too.
    if (IGuiDialogBuilder* d = dialog())
        d->setEnabled(kFill, points && points->selectedCount() >= kFewestPoints, kAnyControlState);
}

void GenSelectPrimitiveCmd::apply() {
    BusyIndicator busy(translated("Selecting Primitive..."));
    if (selector_) selector_->fitSelection();
    requestRedraw(0);
    notifyModelChanged();
}

bool GenSelectPrimitiveCmd::ok() {
    if (selector_) selector_->finish();
    // The item is added only if the object now has normals and keeps a history; otherwise there is
    // nothing to undo or nowhere to put it.
    if (normalsMadeFor_ && normalsMadeFor_->hasNormals() && normalsMadeFor_->historyEnabled())
        normalsMadeFor_->addHistoryItem(QueryCast<IHistoryItem>(withoutNormals_.get()).get());
    if (INaxDocObject* object = currentObject())
        object->invalidateItem(LumCString::borrowed("cluster"));
    endEdit(true);
    return true;
}

bool GenSelectPrimitiveCmd::cancel() {
    endEdit(false);
    if (selector_) selector_->cancel();
    // An object that came with its own normals has a null pointer here and keeps them.
    if (normalsMadeFor_ && normalsMadeFor_->hasNormals()) {
        normalsMadeFor_->dropNormals();
        normalsMadeFor_->pointsChanged();
    }
    return true;
}

void GenSelectPrimitiveCmd::finish() {
    notifyModelChanged();
    selector_.release();
    normalsMadeFor_ = nullptr;
    withoutNormals_.release();
    requestRedraw(0);
}

void GenSelectPrimitiveCmd::onToggle(int id, int) {
    if (id == kFill) apply();
}

void GenSelectPrimitiveCmd::onMouseDown(IGuiEvent* event) {
    // The picker is made at the first press and kept for later ones, even past finish; moves and
    // releases before that find none and pass nothing on.
    if (!picker_) picker_ = createByName<INaxPickingCmd>();
    if (picker_) picker_->mouseDown(event);
}

void GenSelectPrimitiveCmd::onMouseMove(IGuiEvent* event) {
    if (picker_) picker_->mouseMove(event);
}

void GenSelectPrimitiveCmd::onMouseUp(IGuiEvent* event) {
    if (picker_) picker_->mouseUp(event);
    refresh();
}

void GenSelectPrimitiveCmd::onEvent(IGuiEvent* event) {
    // A null event counts as 2 and is dropped below. The unsigned cast lets one comparison reject
    // negative codes as well: -1 becomes the largest unsigned value, so just 0 and 1 get through.
    const unsigned code = event ? static_cast<unsigned>(event->code()) : 2u;
    if (code > 1u) return;
    notifyModelChanged();
    refresh();
}
