#pragma once
// IAxisAlignerWidget: the host's widget by which a user aims an axis at
// something in the view (a face, an edge, two picked points). A command
// looks it up by name ("IAxisAlignerWidget"), attaches it once, lets it add
// its controls to the command's dialog and hands it the view's mouse events
// that the command does not use itself (the widget is an IGuiReceiver).
// Once the user has aimed it, it answers the direction.
//
// Operations in slot order, after those of IGuiReceiver.

#include "frame/igui_receiver.h"

class IGuiDialogBuilder;
class INaxDocObject;
class NaxVector;

class IAxisAlignerWidget : public virtual IGuiReceiver {
public:
    static constexpr const char kInterfaceName[] = "IAxisAlignerWidget";

    // slot 19: Binds the widget to the command that owns it; `a` is 0 and
    // `b` 6 from the commands.
    virtual void attach(IGuiReceiver* owner, int a, int b) = 0;
    // slot 20: The dialog the widget adds its controls to (the open group).
    virtual void setDialog(IGuiDialogBuilder* dialog) = 0;
    // slot 21: The object whose geometry the widget aims at.
    virtual void setObject(INaxDocObject* object) = 0;
    // slot 22: The direction aimed at (a unit vector) into `direction`, a
    // point on the aimed axis into `point` and whether that point is known
    // into `hasPoint`; false, nothing written, before anything was aimed.
    virtual bool direction(NaxVector& direction, NaxVector& point, bool& hasPoint) = 0;
    // slot 23: Whether a direction was aimed.
    virtual bool hasDirection() = 0;
    // slot 24: Unbinds the widget from its command and dialog.
    virtual void detach() = 0;
};
