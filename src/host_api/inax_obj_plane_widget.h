#pragma once
// INaxObjPlaneWidget: the host's object-plane widget, made by the
// interface name "INaxObjPlaneWidget" (a new one per look-up, the caller
// owns it): a plane through an object that the user places with the mouse
// (its own dialog controls and view gestures), which a command reads. A
// picker handed to it (INaxObjPlaneWidget_Picker) lets it snap to points
// the command knows.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiDialogBuilder;
class IGuiEvent;
class INaxDocObject;
class Plane;
class NaxVector;

// The picker a command gives the widget: the point under a window position,
// if any.
class INaxObjPlaneWidget_Picker : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjPlaneWidget_Picker";

    // slot 0: The point of the command's under window position (x, y), in
    // world coordinates, into `point`; false when there is none.
    virtual bool pick(int x, int y, NaxVector& point) = 0;
};

class INaxObjPlaneWidget : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjPlaneWidget";

    // slot 0: The command the widget works for (not held) and two options
    // of the host's (the commands pass 2 and 0).
    virtual void attach(INaxUnknown* owner, int a, int b) = 0;
    // slot 1: Lets the owner go.
    virtual void detach() = 0;
    // slot 2: The picker (held with one reference; null drops it).
    virtual void setPicker(INaxObjPlaneWidget_Picker* picker) = 0;
    // slot 3: The widget's drawing style (the commands pass 1).
    virtual void setStyle(int style) = 0;
    // slot 4: Which of the widget's controls buildControls adds (the
    // commands pass 16).
    virtual void setFlags(int flags) = 0;
    // slot 5: Adds the widget's own controls to the dialog (`flag` 1).
    virtual void buildControls(IGuiDialogBuilder* builder, int flag) = 0;
    // slot 6: Whether the mouse places the plane.
    virtual void setActive(bool active) = 0;
    // slot 7: The object the plane is placed on (not held).
    virtual void setObject(INaxDocObject* object) = 0;
    // slot 8: The plane, in the object's coordinates.
    virtual Plane plane() = 0;
    // slots 9 to 12: The view events that place the plane while active.
    virtual void mouseDown(IGuiEvent* event) = 0;
    virtual void mouseMove(IGuiEvent* event) = 0;
    virtual void mouseUp(IGuiEvent* event) = 0;
    virtual void handleEvent(IGuiEvent* event) = 0;
};
