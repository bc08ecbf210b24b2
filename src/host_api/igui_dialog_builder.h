#pragma once
// The host's dialog of a command. While the command builds its dialog it adds
// controls in order; afterwards the command keeps the same object (given
// through setDialog) to read and set control values by control id. Labels and
// texts are translated wide strings.
//
// The host's standard buttons have the ids -20000 (OK), -19999 (cancel) and
// -19998 (apply: pressing it calls the command's apply). The builder also
// answers "IGuiBaseV2" (igui_base_v2.h), whose sections bracket a check group.
// The value accessors setDouble .. getDouble lie in slots 148 to 153 of the
// host dialog's second table; the other operations keep their order here.

#include "data/arrays/value_array.h"
#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/nax_object.h"
class IGuiReceiver;
class LumWStringStack;
template <class T>
class IterStack;

// One dialog control: its fixed key ("Percentage") and the small id the
// command uses in every later call and that comes back in events.
struct GuiControlId {
    LumCString name;
    int id = 0;
};

class IGuiDialogBuilder : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiDialogBuilder";

    // The command that receives the dialog's events; before the first control.
    virtual void setReceiver(IGuiReceiver* receiver) = 0;
    // The command notified of changes; after the last control.
    virtual void setNotifier(IGuiReceiver* receiver) = 0;
    // A vertical group, plain (0) or titled (1).
    virtual void beginGroup(int titled, const LumWString& title, int flag) = 0;
    // A group under a check box.
    virtual void beginCheckGroup(const GuiControlId& id, int a, const LumWString& label, int b) = 0;
    virtual void beginRow(int a, const LumWString& title, int flag) = 0;
    // Closes the innermost group or row.
    virtual void endGroup() = 0;
    virtual void beginColumns(int a) = 0;
    virtual void endColumns() = 0;
    // A numeric or text edit; a, b, c are layout codes.
    virtual void addEdit(const GuiControlId& id, const LumWString& label, int a, int b, int c,
                         int d, int e, int f) = 0;
    virtual void addLabel(const LumWString& text, int a, int b, int size, int c, int d) = 0;
    virtual void addStaticText(const GuiControlId& id, const LumWString& text, int a, int b,
                               int size, int c, int d) = 0;
    virtual void addSlider(const GuiControlId& id, int a, int b) = 0;
    // A drop-down list of the given texts.
    virtual void addComboBox(const GuiControlId& id, const LumWString& label,
                             LumWStringStack* items, int a, int b, int c, int d, int e, int size,
                             int f, int g) = 0;
    virtual void addPushButton(const GuiControlId& id, const LumWString& label, int a) = 0;
    // Consecutive radio items form one choice.
    virtual void addRadioItem(const GuiControlId& id, const LumWString& label, int a) = 0;
    virtual void addCheckBox(const GuiControlId& id, const LumWString& label) = 0;
    virtual void addListBox(const GuiControlId& id, int rows, int columns, int a, int b, int c) = 0;
    // Sets the following controls in under the one before.
    virtual void beginIndent() = 0;
    virtual void endIndent() = 0;
    virtual void addSpacing(int n) = 0;
    virtual void setRange(int id, double min, double max, double step, int decimals, int a) = 0;
    virtual void setIntRange(int id, int min, int max, int step) = 0;
    virtual void setTextLength(int id, int min, int max) = 0;
    virtual void setDisplayedDouble(int id, double value, int decimals) = 0;
    // Whether the control's value is acceptable.
    virtual bool isValid(int id, int a) = 0;
    virtual void setEnabled(int id, bool on, int a) = 0;
    virtual bool isControlEnabled(int id, int a) = 0;
    virtual void showControl(int id, bool shown) = 0;
    // The texts of a list box: items 1..count of the item list.
    virtual void setListItems(int id, ValueArray<LumWString>* items) = 0;
    // The selected positions of a list box.
    virtual void getListSelection(int id, IterStack<int>* positions) = 0;
    // The chosen entry of a drop-down list.
    virtual int selectedIndex(int id) = 0;
    virtual void selectItem(int id, int index, int a) = 0;
    virtual void clearField(int id) = 0;
    // Sets a value without an event back to the command.
    virtual void setDouble(int id, double value, int a) = 0;    // slot 148
    virtual void setInt(int id, int value) = 0;                 // slot 149
    virtual void setText(int id, const LumWString& text) = 0;   // slot 150
    virtual void getText(LumWString& text, int id, int a) = 0;  // slot 151
    virtual int getInt(int id) = 0;                             // slot 152
    virtual double getDouble(int id) = 0;                       // slot 153
    virtual void setBool(int id, bool on) = 0;
    virtual bool getBool(int id) = 0;
    // The id of the chosen item of the radio choice that starts at firstId.
    virtual int selectedRadio(int firstId) = 0;
    virtual void setLabel(int id, const LumWString& text, int a) = 0;
    virtual void setSliderMode(int id, int mode) = 0;
    // The dialog's own operation (the builder operations above are its
    // building part): readies the kept dialog before a start fills in its
    // values; commands pass 1.
    virtual void prepare(int a) = 0;
};
