#pragma once
// The stand-in host's region-picking command ("INaxPickingCmd", a new one
// per look-up). There is no mouse: a test records the regions a user would
// draw, each an axis-aligned box with the button that drew it, and every
// mouse-up applies the next one to the point objects picked on. Button 0
// (left) adds the live points inside the box to their selection, button 1
// (right) takes the points inside out of it. Before it changes an object's
// selection the pick records it in the object's selection history (so that
// INaxPoints::undoSelection takes the pick back), and afterwards tells the
// object selectionChanged. A mouse-up with no box left changes nothing.
//
// The picking commands of one host share a PickingScript: the boxes, the
// objects, and a record of every call ("mouseDown", "mouseMove",
// "mouseUp", "event 259"; "picking mouseUp" in a shared log).

#include <deque>
#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/inax_picking_cmd.h"

class StandInPoints;

struct PickBox {
    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    int button = 0;  // 0 selects, 1 unselects
};

struct PickingScript {
    std::deque<PickBox> boxes;            // applied in order, one per mouse-up
    std::vector<StandInPoints*> targets;  // borrowed
    CallRecord record;                    // copies into a log as "picking CALL"
};

class RecordingPickingCmd : public virtual INaxPickingCmd {
public:
    static constexpr const char kClassName[] = "RecordingPickingCmd";

    explicit RecordingPickingCmd(PickingScript& script) : script_(script) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A new picking command on `script` (count 0, interface in *iface).
    static INaxUnknown* create(PickingScript& script, void** iface);

    void mouseDown(IGuiEvent* event) override;
    void mouseMove(IGuiEvent* event) override;
    void mouseUp(IGuiEvent* event) override;
    void handleEvent(IGuiEvent* event) override;

private:
    PickingScript& script_;
};
