#pragma once
// The stand-in host's command dialog: records the controls a command builds,
// one line each ("addEdit Percentage 0 Percentage"), and keeps every value,
// range, enabled and shown state by control id, so that tests can set values
// as a user would and read what a command set. Values start at 0, false and
// the empty text; values are stored as given, never clamped to a range.
//
// Radio items added one right after the other form one choice: turning one
// on turns the others of its choice off. The dialog also answers
// "IGuiBaseV2" (sections are recorded like controls) and has the host's
// standard buttons OK, cancel and apply, which a user presses through press.
//
// Each control added with an id keeps its kind, its fixed key (the name of
// its GuiControlId) and its label (as setLabel last changed it), so that a
// host can fill the dialog by key as a user would: the user operations
// below store the value and tell the receiver (the command whose dialog it
// is) the event the control raises.

#include <map>
#include <string>
#include <vector>

#include "frame/lum_wstring.h"
#include "host_api/igui_base_v2.h"
#include "host_api/igui_dialog_builder.h"

class StandInDialog : public virtual IGuiDialogBuilder, public virtual IGuiBaseV2 {
public:
    // The host's standard buttons.
    static constexpr int kOkButton = -20000;
    static constexpr int kCancelButton = -19999;
    static constexpr int kApplyButton = -19998;
    // The format code (the third layout code of addEdit) of an edit that
    // takes text rather than a number.
    static constexpr int kTextFormat = 4;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInDialog"; }

    void setReceiver(IGuiReceiver* receiver) override;
    void setNotifier(IGuiReceiver* receiver) override;
    void beginGroup(int titled, const LumWString& title, int flag) override;
    void beginCheckGroup(const GuiControlId& id, int a, const LumWString& label, int b) override;
    void beginRow(int a, const LumWString& title, int flag) override;
    void endGroup() override { record("endGroup"); }
    void beginColumns(int a) override;
    void endColumns() override { record("endColumns"); }
    void addEdit(const GuiControlId& id, const LumWString& label, int a, int b, int c, int d, int e,
                 int f) override;
    void addLabel(const LumWString& text, int a, int b, int size, int c, int d) override;
    void addStaticText(const GuiControlId& id, const LumWString& text, int a, int b, int size,
                       int c, int d) override;
    void addSlider(const GuiControlId& id, int a, int b) override;
    void addComboBox(const GuiControlId& id, const LumWString& label, LumWStringStack* items, int a,
                     int b, int c, int d, int e, int size, int f, int g) override;
    void addPushButton(const GuiControlId& id, const LumWString& label, int a) override;
    void addRadioItem(const GuiControlId& id, const LumWString& label, int a) override;
    void addCheckBox(const GuiControlId& id, const LumWString& label) override;
    void addListBox(const GuiControlId& id, int rows, int columns, int a, int b, int c) override;
    // An indented block under a radio item (its options) leaves the item's
    // choice open after the block: the next radio item at the outer level
    // joins it.
    void beginIndent() override {
        indentedChoices_.push_back(choiceOpen_ ? openChoice_ : 0);
        record("beginIndent");
    }
    void endIndent() override {
        record("endIndent");
        if (indentedChoices_.empty()) return;
        const int outer = indentedChoices_.back();
        indentedChoices_.pop_back();
        if (outer == 0) return;
        openChoice_ = outer;
        choiceOpen_ = true;
    }
    void addSpacing(int n) override;
    void setRange(int id, double min, double max, double step, int decimals, int a) override;
    void setIntRange(int id, int min, int max, int step) override;
    void setTextLength(int id, int min, int max) override;
    void setDisplayedDouble(int id, double value, int decimals) override;
    bool isValid(int id, int a) override;
    void setEnabled(int id, bool on, int a) override;
    bool isControlEnabled(int id, int a) override;
    void showControl(int id, bool shown) override;
    void setListItems(int id, ValueArray<LumWString>* items) override;
    void getListSelection(int id, IterStack<int>* positions) override;
    int selectedIndex(int id) override;
    void selectItem(int id, int index, int a) override;
    void clearField(int id) override;
    void setDouble(int id, double value, int a) override;
    void setInt(int id, int value) override;
    void setText(int id, const LumWString& text) override;
    void getText(LumWString& text, int id, int a) override;
    int getInt(int id) override;
    double getDouble(int id) override;
    void setBool(int id, bool on) override;
    bool getBool(int id) override;
    int selectedRadio(int firstId) override;
    void setLabel(int id, const LumWString& text, int a) override;
    void setSliderMode(int id, int mode) override;
    void prepare(int a) override;

    void beginSection() override { record("beginSection"); }
    void endSection() override { record("endSection"); }

    // A user presses a standard button. A disabled or hidden button does
    // nothing and answers false. Apply calls the receiving command's apply
    // (when the receiver is a command); OK and cancel are only recorded
    // (pressed()), for the host that runs the dialog to end the command.
    bool press(int buttonId);
    // The standard buttons pressed so far, in order.
    const std::vector<int>& pressed() const { return pressed_; }

    // A user changes a control: the value is stored and the receiver hears
    // of it: a number typed into an edit (onNumberChanged (id, value, 0)),
    // a whole number into an integer edit or a slider (onIntChanged (id,
    // value, 0)), text into a text edit (onTextChanged (id, text)), a check box, check group or
    // radio item switched (onToggle (id, 1 or 0)), the item at `index` (from 0) chosen in a
    // drop-down list (onIntChanged (id, index, 0)) or a list box
    // (onListSelect (id, index, 0)), a push button pressed (onToggle (id,
    // 1)).
    void enterDouble(int id, double value);
    // Text typed into a text edit (onTextChanged (id, text)).
    void enterText(int id, const LumWString& text);
    void enterInt(int id, int value);
    void toggle(int id, bool on);
    void chooseItem(int id, int index);
    // Several items of a list box chosen at once (from 0, ascending): the
    // receiver hears onListSelect (id, last index, 0).
    void chooseItems(int id, const std::vector<int>& positions);
    void pushButton(int id);

    // The host that shows the dialog for a command makes the command hear
    // the user's changes (null: nobody); unlike setReceiver, which the
    // command may call itself, this is not recorded in the layout.
    void listenWith(IGuiReceiver* receiver) { receiver_ = receiver; }

    // The kinds of control.
    enum class Kind {
        Other,  // a standard button or a control only given values
        Edit,
        StaticText,
        Slider,
        ComboBox,
        PushButton,
        RadioItem,
        CheckBox,
        CheckGroup,
        ListBox,
    };

    // The state of one control.
    struct Control {
        Kind kind = Kind::Other;
        std::string key;            // the fixed name of its id (UTF-8), empty for a standard button
        std::string label;          // UTF-8
        bool wholeNumbers = false;  // a whole-number range was set (setIntRange)
        // An edit that takes text (the text format code of addEdit, or a
        // text length set), with its length bounds in characters (max -1:
        // none).
        bool takesText = false;
        int textMin = 0, textMax = -1;
        double number = 0.0;
        int integer = 0;
        bool on = false;
        std::u16string text;
        double min = 0.0, max = 0.0;
        bool ranged = false;  // a range was set (setRange, setIntRange)
        bool enabled = true;
        bool shown = true;
        std::vector<std::u16string> items;
        std::vector<int> selection;
        // A static text's text as the dialog was built: a caption, not a
        // report, while the text stays so.
        std::string builtLabel;
    };
    Control& control(int id) { return controls_[id]; }
    bool hasControl(int id) const { return controls_.count(id) != 0; }
    // The ids of the controls added with an id, in the order added (each
    // control keeps its key).
    const std::vector<int>& controlIds() const { return order_; }
    const std::vector<std::string>& layout() const { return layout_; }
    IGuiReceiver* receiver() const { return receiver_; }

private:
    // Every layout line ends an open radio choice; addRadioItem reopens it.
    void record(const std::string& line) {
        layout_.push_back(line);
        choiceOpen_ = false;
    }
    void recordControl(const char* name, Kind kind, const GuiControlId& id,
                       const LumWString& label);

    std::map<int, Control> controls_;
    std::vector<int> order_;
    std::vector<std::string> layout_;
    IGuiReceiver* receiver_ = nullptr;
    std::map<int, int> radioChoice_;  // radio item id -> first item of its choice
    int openChoice_ = 0;              // the choice the next radio item joins
    bool choiceOpen_ = false;
    std::vector<int> indentedChoices_;  // per open indent: the choice open before it, or 0
    std::vector<int> pressed_;
};
