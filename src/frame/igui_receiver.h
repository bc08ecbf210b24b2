#pragma once
// IGuiReceiver: the dialog and view events the host sends to a command, slots
// 0 to 18 of the command's table. Events that no command uses keep their slot
// under a numbered name; their arguments carry no meaning for the module.
// Each slot's comment also gives the slot's other name where it has one.

#include "frame/nax_object.h"

class IGuiEvent;
class LumWString;

class IGuiReceiver : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiReceiver";

    virtual void guiEvent0(int a) = 0;  // slot 0
    // slot 1 (also called onNotify): a check box or radio item changed, or a
    // push button of the dialog was pressed.
    virtual void onToggle(int id, int state) = 0;
    // slot 2 (also called guiEvent2): a list box selection changed.
    virtual void onListSelect(int id, int index, int a) = 0;
    virtual void guiEvent3(int a, int b, int c) = 0;  // slot 3
    // slot 4 (also called onControlEvent): a numeric edit changed.
    virtual void onNumberChanged(int id, double value, int a) = 0;
    // slot 5 (also called onValueChanged): a slider, combo box or integer
    // field changed.
    virtual void onIntChanged(int id, int value, int a) = 0;
    virtual void guiEvent6(int a, int b) = 0;  // slot 6
    // slot 7: a button or editor control that a host widget adds was used.
    virtual void onButton(int id, int a) = 0;
    // slot 8 (also called guiEvent8): a text field changed.
    virtual void onTextChanged(int id, const LumWString& text) = 0;
    virtual void guiEvent9(int a) = 0;   // slot 9
    virtual void guiEvent10(int a) = 0;  // slot 10
    // slots 11-14 (also called onMouse11 to onMouse14): view input events.
    virtual void onMouseDown(IGuiEvent* event) = 0;
    virtual void onMouseMove(IGuiEvent* event) = 0;
    virtual void onMouseUp(IGuiEvent* event) = 0;
    virtual void onEvent(IGuiEvent* event) = 0;
    virtual void guiEvent15(int a) = 0;         // slot 15
    virtual void guiEvent16(int a) = 0;         // slot 16
    virtual void guiEvent17(int a, int b) = 0;  // slot 17
    virtual void guiEvent18(int a) = 0;         // slot 18
};
