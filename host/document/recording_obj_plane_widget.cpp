/*
 * Holds a plane in the coordinates of the current object and logs the calls made on it. A mouse-up
 * can move the plane, which takes three things set beforehand: the active state, a picker and, for
 * a placed object, the object itself. The other mouse and event calls are only logged.
 */
#include "host/document/recording_obj_plane_widget.h"

#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/document/stand_in_doc_object.h"
#include "host_api/igui_event.h"

RecordingObjPlaneWidget::RecordingObjPlaneWidget() : plane_(NaxVector(0, 0, 1), 0.0) {}

bool RecordingObjPlaneWidget::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxObjPlaneWidget*>(this),
                              INaxObjPlaneWidget::kInterfaceName);
}

INaxUnknown* RecordingObjPlaneWidget::create(void** iface, CallLog* log) {
    auto* widget = new RecordingObjPlaneWidget;
    if (log) widget->copyCallsInto(log);
    *iface = static_cast<INaxObjPlaneWidget*>(widget);
    return static_cast<INaxObjPlaneWidget*>(widget);
}

void RecordingObjPlaneWidget::attach(INaxUnknown* owner, int a, int b) {
    owner_ = owner;
    record_.add("attach " + std::to_string(a) + " " + std::to_string(b));
}

// Only the owner is cleared; picker, object, active state and plane survive a detach.
void RecordingObjPlaneWidget::detach() {
    owner_ = nullptr;
    record_.add("detach");
}

void RecordingObjPlaneWidget::setPicker(INaxObjPlaneWidget_Picker* picker) {
    picker_ = picker;
    record_.add(picker ? "setPicker" : "setPicker none");
}

void RecordingObjPlaneWidget::setStyle(int style) {
    record_.add("setStyle " + std::to_string(style));
}

void RecordingObjPlaneWidget::setFlags(int flags) {
    record_.add("setFlags " + std::to_string(flags));
}

void RecordingObjPlaneWidget::buildControls(IGuiDialogBuilder*, int flag) {
    record_.add("buildControls " + std::to_string(flag));
}

void RecordingObjPlaneWidget::setActive(bool active) {
    active_ = active;
    record_.add(std::string("setActive ") + (active ? "1" : "0"));
}

void RecordingObjPlaneWidget::setObject(INaxDocObject* object) {
    object_ = object;
    record_.add(object ? "setObject" : "setObject none");
}

// A null event leaves just the name, so "mouseUp" stands in place of "mouseUp 10 20".
void RecordingObjPlaneWidget::recordEvent(const char* what, IGuiEvent* event) {
    record_.add(std::string(what) +
                (event ? " " + std::to_string(event->x()) + " " + std::to_string(event->y())
                       : std::string()));
}

void RecordingObjPlaneWidget::mouseDown(IGuiEvent* event) {
    recordEvent("mouseDown", event);
}

void RecordingObjPlaneWidget::mouseMove(IGuiEvent* event) {
    recordEvent("mouseMove", event);
}

void RecordingObjPlaneWidget::mouseUp(IGuiEvent* event) {
    recordEvent("mouseUp", event);
    // The call is already logged here, so a mouse-up that moves nothing still shows in the record.
    if (!active_ || !picker_ || !event) return;
    NaxVector point;
    if (!picker_->pick(event->x(), event->y(), point)) {
        record_.add("picked none");
        return;
    }
    record_.add("picked");
    // The cast gives null for no object or for another kind of object, and the point then stays in
    // world coordinates.
    auto* own = dynamic_cast<StandInDocObject*>(object_);
    // For an object shifted by 5 along z, a picked point at world z = 7 becomes z = 2 here.
    if (own) point = own->placement().inverse().transformPoint(point);
    const NaxVector normal(plane_.a, plane_.b, plane_.c);
    // Only the offset changes: from the starting plane z = 0, a point (1, 2, 3) gives the plane z
    // = 3.
    plane_ = Plane(normal, point);
}

// A null event is logged as code 0.
void RecordingObjPlaneWidget::handleEvent(IGuiEvent* event) {
    record_.add("event " + std::to_string(event ? event->code() : 0));
}
