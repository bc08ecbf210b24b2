/*
 * Lets a user set two markers on a model by picking, with the dialog holding which marker comes
 * next. That choice is not stored here: refresh, place and switchPoint each read it from the radio
 * items, so the prompt and the picks follow the same state. setWidget has to come before showUnder
 * or place can show anything. The caller runs refresh after a pick, because place moves a marker
 * but updates neither the controls nor the cursor.
 */
#include "commands/marker_pair.h"

#include "commands/command_frame.h"
#include "frame/host_hook.h"
#include "geometry/matrix4.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_busy_state.h"
#include "host_api/igui_cursor.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_pick_on_model.h"
#include "host_api/inax_scene_node.h"

MarkerPair::MarkerPair(Controls controls, Cursors cursors, const char* sourceFile,
                       int busyStateLine)
    : controls_(controls),
      cursors_(cursors),
      sourceFile_(sourceFile),
      busyStateLine_(busyStateLine) {}

void MarkerPair::setWidget(IPtr<INaxMarkersWidget> widget, int style) {
    widget_ = widget;
    if (!widget_) return;
    widget_->setMarkerCount(2);
    widget_->setMarkerStyle(style);
}

void MarkerPair::showUnder(INaxSceneNode* node) {
    if (!widget_) return;
    // Clearing comes before the node test, so a null node still empties the pair.
    widget_->clear();
    if (node) node->addChild(widget_->displayNode());
}

bool MarkerPair::placing(IGuiDialogBuilder& dialog) const {
    return dialog.getBool(controls_.selection);
}

void MarkerPair::refresh(IGuiDialogBuilder& dialog, const void* owner) {
    const bool on = placing(dialog);
    dialog.setEnabled(controls_.first, on, kAnyControlState);
    // The second item opens only once a marker exists, so the first point has to be placed first.
    // switchRequested tests the same count, which keeps the space bar from choosing a disabled
    // item.
    dialog.setEnabled(controls_.second, on && widget_ && widget_->count() > 0, kAnyControlState);
    if (widget_)
        if (INaxSceneNode* node = widget_->displayNode()) node->setVisible(on);
    SPtr<IGuiCursor> cursor;
    if (!on) {
        if (cursor) cursor->set(owner, cursors_.plain);
        return;
    }
    SPtr<IGuiBusyState> busy;
    if (!busy) naxAssert("theBusyState", sourceFile_, busyStateLine_);
    const bool first = dialog.selectedRadio(controls_.first) == controls_.first;
    if (cursor) cursor->set(owner, first ? cursors_.first : cursors_.second);
    if (busy)
        busy->setPrompt(translated(
            first ? "Left: Define first point | Space Bar: Switch to defining second point"
                  : "Left: Define second point | Space Bar: Switch to defining first point"));
}

void MarkerPair::switchPoint(IGuiDialogBuilder& dialog, const void* owner) {
    if (dialog.selectedRadio(controls_.first) == controls_.first)
        dialog.setBool(controls_.second, true);
    else
        dialog.setBool(controls_.first, true);
    // refresh reads the radio items again, so it has to follow the change for the cursor and
    // prompt to match.
    refresh(dialog, owner);
}

// The marker index is the chosen radio id less controls_.first, so the second id must be the first
// plus 1: with ids 7 and 8, choosing 8 moves marker 1. A hit answers true even when there is no
// widget to show it.
bool MarkerPair::place(IGuiEvent* event, IGuiDialogBuilder& dialog) {
    SPtr<INaxPickOnModel> picker;
    if (!picker) return false;
    picker->pick(event);
    if (!picker->hasHit(0)) return false;
    NaxVector position = picker->hitPoint(0);
    if (world_) position = toWorld(*picker, position);
    // The first point is marker 0, the second marker 1.
    if (widget_)
        widget_->setMarker(dialog.selectedRadio(controls_.first) - controls_.first, position, 0);
    return true;
}

NaxVector MarkerPair::toWorld(INaxPickOnModel& picker, const NaxVector& position) {
    SPtr<INaxDoc> doc;
    SPtr<IGenGfxService> gfx;
    INaxDocObject* object = doc ? doc->modelObject(picker.hitModel()) : nullptr;
    if (!object || !gfx) return position;
    Matrix4 placement;
    return transformPointAffine(position, gfx->objectTransform(placement, object));
}

bool MarkerPair::switchRequested(IGuiEvent* event, IGuiDialogBuilder& dialog) {
    return event && event->code() == kSpaceBarEvent && placing(dialog) && widget_ &&
           widget_->count() > 0;
}
