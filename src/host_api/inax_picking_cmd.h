#pragma once
// INaxPickingCmd: the host's region-picking command, made by the interface
// name "INaxPickingCmd" (a new one per look-up). A command that lets the
// user select and unselect regions of the active point objects with the
// mouse forwards the view's events to it; the picking command changes the
// objects' selections (and feeds their selection history, see
// INaxPoints::undoSelection).
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiEvent;

class INaxPickingCmd : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPickingCmd";

    // slot 0: A mouse button went down in the view.
    virtual void mouseDown(IGuiEvent* event) = 0;
    // slot 1: The mouse moved.
    virtual void mouseMove(IGuiEvent* event) = 0;
    // slot 2: The button went up: the region drawn is selected (left
    // button) or unselected (right button).
    virtual void mouseUp(IGuiEvent* event) = 0;
    // slot 3: Another view or key event.
    virtual void handleEvent(IGuiEvent* event) = 0;
};
