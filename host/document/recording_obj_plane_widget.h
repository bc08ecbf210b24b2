#pragma once
// The stand-in host's object-plane widget ("INaxObjPlaneWidget", a new one
// per look-up). There is no mouse drag: the plane is the one a test (or the
// program) sets (z = 0 until then). The widget records every call
// ("attach 2 0", "setActive 1", "mouseUp 10 20", ...; "widget ..." in a
// shared log). While active, a mouse-up asks the picker for a point under
// the cursor and, when it answers one, moves the plane through it (the
// normal kept): the snap a user gets by clicking a point. The point comes
// in world coordinates and is brought into the object's by its placement.
// The widget adds no controls of its own to a dialog.

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "geometry/plane.h"
#include "host/services/call_log.h"
#include "host_api/inax_obj_plane_widget.h"

class RecordingObjPlaneWidget : public virtual INaxObjPlaneWidget {
public:
    static constexpr const char kClassName[] = "RecordingObjPlaneWidget";

    RecordingObjPlaneWidget();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A new widget (count 0, interface in *iface) that copies its calls
    // into `log` when one is given.
    static INaxUnknown* create(void** iface, CallLog* log = nullptr);

    void attach(INaxUnknown* owner, int a, int b) override;
    void detach() override;
    void setPicker(INaxObjPlaneWidget_Picker* picker) override;
    void setStyle(int style) override;
    void setFlags(int flags) override;
    void buildControls(IGuiDialogBuilder* builder, int flag) override;
    void setActive(bool active) override;
    void setObject(INaxDocObject* object) override;
    Plane plane() override { return plane_; }
    void mouseDown(IGuiEvent* event) override;
    void mouseMove(IGuiEvent* event) override;
    void mouseUp(IGuiEvent* event) override;
    void handleEvent(IGuiEvent* event) override;

    void setPlane(const Plane& plane) { plane_ = plane; }
    INaxUnknown* owner() const { return owner_; }
    INaxObjPlaneWidget_Picker* picker() const { return picker_.get(); }
    bool active() const { return active_; }
    INaxDocObject* object() const { return object_; }
    std::vector<std::string> calls() const { return record_.calls(); }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "widget"); }

private:
    void recordEvent(const char* what, IGuiEvent* event);

    INaxUnknown* owner_ = nullptr;  // not held
    IPtr<INaxObjPlaneWidget_Picker> picker_;
    INaxDocObject* object_ = nullptr;  // not held
    Plane plane_;
    bool active_ = false;
    CallRecord record_;
};
