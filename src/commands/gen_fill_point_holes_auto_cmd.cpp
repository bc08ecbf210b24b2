/*
 * Lets the user ring a hole with selected points, fill it and go on to the next until the command
 * closes. Mouse events go to the picker, and refresh() recounts the selection to grey or free
 * Apply. apply() and the undo and redo events go to the filler, which therefore has to live until
 * ok() or cancel() has told it how the run ended; finish() comes after them and releases it.
 */
#include "commands/gen_fill_point_holes_auto_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_picking_cmd.h"
#include "host_api/inax_points.h"
#include "host_api/istate_mgr.h"
#include "tools/ipoint_hole_filler.h"

namespace {

constexpr const char kSelectionState[] = "SelectionCmd";

// The host's interaction states, looked up at each use (the host may change
// between runs; a module-wide pointer would outlive it).
void setSelectionState(bool enter) {
    SPtr<IStateMgr> states;
    if (!states) return;
    const LumCString name = LumCString::borrowed(kSelectionState);
    if (enter)
        states->enterState(name);
    else
        states->leaveState(name);
}

}  // namespace

GenFillPointHolesAutoCmd::GenFillPointHolesAutoCmd() {
    setText(translated("Fill Point Holes"));
}

GenFillPointHolesAutoCmd::~GenFillPointHolesAutoCmd() = default;

bool GenFillPointHolesAutoCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenFillPointHolesAutoCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("recordingMacro") &&
           !state->flag("sectionCurrent") && state->flag("singleObjectActive") &&
           state->activeTypeIs("Point") && !state->flag("allObjectsEmpty");
}

void GenFillPointHolesAutoCmd::buildDialog(IGuiDialogBuilder*) {}

bool GenFillPointHolesAutoCmd::start() {
    notifyModelChanged();
    setSelectionState(true);
    filler_ = createByName<IPointHoleFiller>();
    if (filler_) filler_->attach(iNaxPoints(currentObject()));
    refresh();
    // While this pointer is null the mouse handlers skip the picking, so a picker that can't be
    // created leaves the command open but without mouse selection.
    picker_ = createByName<INaxPickingCmd>();
    return true;
}

void GenFillPointHolesAutoCmd::refresh() {
    notifyModelChanged();
    INaxPoints* points = iNaxPoints(currentObject());
    // An object without points counts as not enough, so Apply is greyed for it. With 9 points
    // selected Apply stays off, with 10 it comes on.
    const bool enough = points && points->selectedCount() >= kMinimumSelection;
    if (IGuiDialogBuilder* d = dialog()) d->setEnabled(kApplyButtonId, enough, kAnyControlState);
}

void GenFillPointHolesAutoCmd::invalidateGroups() {
    if (INaxDocObject* o = currentObject()) o->invalidateItem(LumCString::borrowed("cluster"));
}

void GenFillPointHolesAutoCmd::showFill() {
    invalidateGroups();
    requestRedraw(0);
    // Cleared before refresh() counts the selection; in the other order Apply would stay enabled
    // for the ring just used.
    if (INaxPoints* points = iNaxPoints(currentObject())) points->clearSelection();
    requestRedraw(0);
    refresh();
}

void GenFillPointHolesAutoCmd::apply() {
    BusyIndicator busy(translated("Filling Hole..."));
    // A fill without selected points changes nothing; the display and the
    // change report follow either way.
    if (filler_) filler_->fill();
    showFill();
    objectChanged(currentObject(), 0);
}

bool GenFillPointHolesAutoCmd::ok() {
    // The filler is finished while the edit is still open, and only then is the edit closed as
    // kept.
    if (filler_) filler_->finish();
    endEdit(true);
    return true;
}

bool GenFillPointHolesAutoCmd::cancel() {
    endEdit(false);
    if (filler_) filler_->cancel();
    // Reported last, after the filler has been told to take its fills back.
    objectChanged(currentObject(), 0);
    return true;
}

void GenFillPointHolesAutoCmd::finish() {
    setSelectionState(false);
    picker_.release();
    filler_.release();
    requestRedraw(0);
}

void GenFillPointHolesAutoCmd::onToggle(int, int) {}

void GenFillPointHolesAutoCmd::onMouseDown(IGuiEvent* event) {
    if (picker_) picker_->mouseDown(event);
}

void GenFillPointHolesAutoCmd::onMouseMove(IGuiEvent* event) {
    if (picker_) picker_->mouseMove(event);
}

void GenFillPointHolesAutoCmd::onMouseUp(IGuiEvent* event) {
    // The picker handles the release first, so that refresh() counts the selection as the release
    // left it.
    if (picker_) picker_->mouseUp(event);
    refresh();
}

void GenFillPointHolesAutoCmd::onEvent(IGuiEvent* event) {
    // A null event takes code 0 and so ends in a plain refresh.
    const int code = event ? event->code() : 0;
    switch (code) {
        case kUndoEvent:
            // Undo does not go through showFill(), which would clear the selection. It is left as
            // it stands after the filler's step, and refresh() sets Apply from its count.
            if (filler_) filler_->undo();
            invalidateGroups();
            requestRedraw(0);
            notifyModelChanged();
            refresh();
            objectChanged(currentObject(), 0);
            break;
        case kRedoEvent:
            if (filler_) filler_->redo();
            showFill();
            objectChanged(currentObject(), 0);
            break;
        case kSelectNoneEvent:
            if (INaxPoints* points = iNaxPoints(currentObject())) points->clearSelection();
            objectChanged(currentObject(), 0);
            refresh();
            break;
        case 0:
        case 1:
            notifyModelChanged();
            refresh();
            break;
        default:
            break;
    }
    requestRedraw(0);
}
