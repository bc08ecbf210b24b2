/*
 * Turns each mouse-up into one queued box selection on the target point objects. The boxes,
 * targets and record belong to a script held by reference, so it must outlive the command, and
 * commands sharing it use up the same queue.
 */
#include "host/document/recording_picking_cmd.h"

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/points/box_point_selection.h"
#include "host/points/stand_in_points.h"
#include "host_api/igui_event.h"

bool RecordingPickingCmd::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPickingCmd*>(this),
                              INaxPickingCmd::kInterfaceName);
}

INaxUnknown* RecordingPickingCmd::create(PickingScript& script, void** iface) {
    auto* picker = new RecordingPickingCmd(script);
    *iface = static_cast<INaxPickingCmd*>(picker);
    return static_cast<INaxPickingCmd*>(picker);
}

void RecordingPickingCmd::mouseDown(IGuiEvent*) {
    script_.record.add("mouseDown");
}

void RecordingPickingCmd::mouseMove(IGuiEvent*) {
    script_.record.add("mouseMove");
}

void RecordingPickingCmd::mouseUp(IGuiEvent*) {
    script_.record.add("mouseUp");
    if (script_.boxes.empty()) return;
    const PickBox box = script_.boxes.front();
    // The box is used up even when there are no targets.
    script_.boxes.pop_front();
    // Any button other than 0 removes points.
    const int mode =
        box.button == 0 ? INaxGeneralPointSelection::kAdd : INaxGeneralPointSelection::kRemove;
    IPtr<BoxPointSelection> region(new BoxPointSelection(box.low, box.high, mode));
    for (StandInPoints* points : script_.targets) {
        // The step must be recorded before the selection changes, since undo returns to that
        // state; the notification comes last so that it sees the new selection.
        points->recordSelectionStep();
        points->applySelection(static_cast<INaxGeneralPointSelection*>(region.get()), 0, 0);
        points->selectionChanged();
    }
}

void RecordingPickingCmd::handleEvent(IGuiEvent* event) {
    script_.record.add("event " + std::to_string(event ? event->code() : 0));
}
