/*
 * Keeps a dialog in memory as controls keyed by their numeric id, built by the add calls and then
 * read and changed by the command. The plain setters only change the stored state. The enter,
 * toggle and choose methods play the user: they store the value first and then tell the receiver,
 * so a receiver that reads the control back gets the new value. Without a receiver they only
 * store. Pressing Apply runs the command found behind the receiver.
 */
#include "host/document/stand_in_dialog.h"

#include <algorithm>

#include "frame/icomponent_command.h"
#include "frame/lum_wstring_stack.h"
#include "frame/query_context.h"
#include "runtime/iter_stack.h"

namespace {

// These stacks count from 1, so the loop runs to count() inclusive. A null stack gives an empty
// list.
std::vector<std::u16string> textsOf(const LumWStringStack* items) {
    std::vector<std::u16string> texts;
    if (items)
        for (int i = 1; i <= items->count(); ++i)
            texts.emplace_back((*items)[i].text());
    return texts;
}

}  // namespace

bool StandInDialog::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGuiDialogBuilder*>(this),
                              IGuiDialogBuilder::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IGuiBaseV2*>(this),
                              IGuiBaseV2::kInterfaceName);
}

void StandInDialog::recordControl(const char* name, Kind kind, const GuiControlId& id,
                                  const LumWString& label) {
    // Must be worked out before the kind is set below. Setters such as setRange index controls_
    // and so may create an entry ahead of its add call; one still of kind Other counts as new.
    // Adding an id again changes its kind, key and label but keeps its place in order_ and its
    // values.
    const bool added = controls_.count(id.id) == 0 || controls_[id.id].kind == Kind::Other;
    Control& c = controls_[id.id];
    c.kind = kind;
    // A std::string can't be made from a null pointer, so an id without a name gets an empty key.
    c.key = id.name.c_str() ? id.name.c_str() : "";
    c.label = label.utf8();
    if (added) order_.push_back(id.id);
    record(std::string(name) + " " + c.key + " " + std::to_string(id.id) + " " + c.label);
}

void StandInDialog::setReceiver(IGuiReceiver* receiver) {
    receiver_ = receiver;
    record("setReceiver");
}

// The notifier is logged but not kept: events go to the receiver alone.
void StandInDialog::setNotifier(IGuiReceiver*) {
    record("setNotifier");
}

void StandInDialog::beginGroup(int titled, const LumWString& title, int) {
    record("beginGroup " + std::to_string(titled) + " " + title.utf8());
}

void StandInDialog::beginCheckGroup(const GuiControlId& id, int, const LumWString& label, int) {
    recordControl("beginCheckGroup", Kind::CheckGroup, id, label);
}

void StandInDialog::beginRow(int, const LumWString& title, int) {
    record(std::string("beginRow ") + title.utf8());
}

void StandInDialog::beginColumns(int) {
    record("beginColumns");
}

void StandInDialog::addEdit(const GuiControlId& id, const LumWString& label, int, int, int format,
                            int, int, int) {
    recordControl("addEdit", Kind::Edit, id, label);
    if (format == kTextFormat) controls_[id.id].takesText = true;
}

void StandInDialog::addLabel(const LumWString& text, int, int, int, int, int) {
    record(std::string("addLabel ") + text.utf8());
}

void StandInDialog::addStaticText(const GuiControlId& id, const LumWString& text, int, int, int,
                                  int, int) {
    recordControl("addStaticText", Kind::StaticText, id, text);
    // setLabel overwrites label later, so the text as built is kept apart.
    controls_[id.id].builtLabel = controls_[id.id].label;
}

void StandInDialog::addSlider(const GuiControlId& id, int, int) {
    recordControl("addSlider", Kind::Slider, id, LumWString());
}

void StandInDialog::addComboBox(const GuiControlId& id, const LumWString& label,
                                LumWStringStack* items, int, int, int, int, int, int, int, int) {
    recordControl("addComboBox", Kind::ComboBox, id, label);
    controls_[id.id].items = textsOf(items);
}

void StandInDialog::addPushButton(const GuiControlId& id, const LumWString& label, int) {
    recordControl("addPushButton", Kind::PushButton, id, label);
}

void StandInDialog::addRadioItem(const GuiControlId& id, const LumWString& label, int) {
    // Items of one choice share the id of its first item: 10, 11 and 12 added while the choice
    // stays open all map to 10. The open choice is read before the item is recorded and marked
    // open again afterwards.
    const int choice = choiceOpen_ ? openChoice_ : id.id;
    recordControl("addRadioItem", Kind::RadioItem, id, label);
    radioChoice_[id.id] = choice;
    openChoice_ = choice;
    choiceOpen_ = true;
}

void StandInDialog::addCheckBox(const GuiControlId& id, const LumWString& label) {
    recordControl("addCheckBox", Kind::CheckBox, id, label);
}

void StandInDialog::addListBox(const GuiControlId& id, int, int, int, int, int) {
    recordControl("addListBox", Kind::ListBox, id, LumWString());
}

void StandInDialog::addSpacing(int n) {
    record("addSpacing " + std::to_string(n));
}

void StandInDialog::setRange(int id, double min, double max, double, int, int) {
    Control& c = controls_[id];
    c.min = min;
    c.max = max;
    c.ranged = true;
}

void StandInDialog::setIntRange(int id, int min, int max, int) {
    Control& c = controls_[id];
    c.min = min;
    c.max = max;
    c.wholeNumbers = true;
    c.ranged = true;
}

void StandInDialog::setTextLength(int id, int min, int max) {
    Control& c = controls_[id];
    c.takesText = true;
    c.textMin = min;
    c.textMax = max;
}

void StandInDialog::setDisplayedDouble(int id, double value, int) {
    controls_[id].number = value;
}

// An unknown id is invalid. A control that takes text is judged by its length alone, any other by
// its number.
bool StandInDialog::isValid(int id, int) {
    auto it = controls_.find(id);
    if (it == controls_.end()) return false;
    const Control& c = it->second;
    if (c.takesText) {
        // Characters: the second half of a surrogate pair does not count.
        const auto length = std::count_if(c.text.begin(), c.text.end(),
                                          [](char16_t u) { return u < 0xDC00 || u > 0xDFFF; });
        // A negative textMax means no upper limit.
        return length >= c.textMin && (c.textMax < 0 || length <= c.textMax);
    }
    // A minimum not below the maximum counts as no range, so 0 and 0 accept any number. Otherwise
    // both ends are included: with 0 to 100, 100 passes and 100.5 fails.
    return c.min >= c.max || (c.number >= c.min && c.number <= c.max);
}

void StandInDialog::setEnabled(int id, bool on, int) {
    controls_[id].enabled = on;
}

bool StandInDialog::isControlEnabled(int id, int) {
    return controls_[id].enabled;
}

void StandInDialog::showControl(int id, bool shown) {
    controls_[id].shown = shown;
}

// Replaces the whole list; null empties it. The selection and the chosen index stay as they were.
void StandInDialog::setListItems(int id, ValueArray<LumWString>* items) {
    std::vector<std::u16string> texts;
    if (items)
        for (int i = 1; i <= items->count(); ++i)
            texts.emplace_back((*items)[i].text());
    controls_[id].items = texts;
}

void StandInDialog::getListSelection(int id, IterStack<int>* positions) {
    if (!positions) return;
    // Cleared first, so that positions left by an earlier call don't mix with these.
    positions->clear();
    for (int position : controls_[id].selection)
        positions->push(position);
}

// The chosen index lives in the same field as setInt and getInt, so either pair of calls sees the
// other's value.
int StandInDialog::selectedIndex(int id) {
    return controls_[id].integer;
}

void StandInDialog::selectItem(int id, int index, int) {
    controls_[id].integer = index;
}

// Empties text, number and integer together, whatever the kind; the on state, the list selection
// and the range stay.
void StandInDialog::clearField(int id) {
    Control& c = controls_[id];
    c.text.clear();
    c.number = 0.0;
    c.integer = 0;
}

void StandInDialog::setDouble(int id, double value, int) {
    controls_[id].number = value;
}

void StandInDialog::setInt(int id, int value) {
    controls_[id].integer = value;
}

void StandInDialog::setText(int id, const LumWString& text) {
    controls_[id].text = text.text();
}

void StandInDialog::getText(LumWString& text, int id, int) {
    text = LumWString::copyOf(controls_[id].text.c_str());
}

int StandInDialog::getInt(int id) {
    return controls_[id].integer;
}

double StandInDialog::getDouble(int id) {
    return controls_[id].number;
}

void StandInDialog::setBool(int id, bool on) {
    controls_[id].on = on;
    auto item = radioChoice_.find(id);
    // Switching a radio item on switches off the others of its choice: with 10, 11 and 12, setting
    // 11 clears 10 and 12. Switching one off may leave none on. Other controls have no choice and
    // stop here.
    if (!on || item == radioChoice_.end()) return;
    for (const auto& [other, choice] : radioChoice_)
        if (choice == item->second && other != id) controls_[other].on = false;
}

bool StandInDialog::getBool(int id) {
    return controls_[id].on;
}

int StandInDialog::selectedRadio(int firstId) {
    // The item of firstId's choice that is on; firstId when none is.
    auto first = radioChoice_.find(firstId);
    // An id that is no radio item comes back unchanged. The id of a later item works too, as the
    // choice is looked up through it.
    if (first == radioChoice_.end()) return firstId;
    for (const auto& [item, choice] : radioChoice_)
        if (choice == first->second && controls_[item].on) return item;
    return firstId;
}

void StandInDialog::setLabel(int id, const LumWString& text, int) {
    record("setLabel " + std::to_string(id) + " " + text.utf8());
    // Looked up rather than indexed, so that a label for an unknown id is logged without creating
    // a control.
    auto control = controls_.find(id);
    if (control != controls_.end()) control->second.label = text.utf8();
}

void StandInDialog::setSliderMode(int, int) {}

void StandInDialog::prepare(int a) {
    record("prepare " + std::to_string(a));
}

bool StandInDialog::press(int buttonId) {
    auto it = controls_.find(buttonId);
    // A disabled or hidden button refuses the press and leaves no trace in pressed_. An id with no
    // control is still accepted.
    if (it != controls_.end() && (!it->second.enabled || !it->second.shown)) return false;
    pressed_.push_back(buttonId);
    if (buttonId == kApplyButton && receiver_) {
        void* found = nullptr;
        // The receiver is known only as an IGuiReceiver, so the command is asked for by interface
        // name. If it has none, nothing is applied, yet the press still returns true.
        if (receiver_->queryInterface(IComponentCommand::kInterfaceName, &found, false) && found)
            static_cast<IComponentCommand*>(found)->apply();
    }
    return true;
}

// Unlike press, this doesn't look at enabled or shown: the value is stored and reported either
// way.
void StandInDialog::enterDouble(int id, double value) {
    controls_[id].number = value;
    if (receiver_) receiver_->onNumberChanged(id, value, 0);
}

void StandInDialog::enterText(int id, const LumWString& text) {
    controls_[id].text = text.text();
    if (receiver_) receiver_->onTextChanged(id, text);
}

void StandInDialog::enterInt(int id, int value) {
    controls_[id].integer = value;
    if (receiver_) receiver_->onIntChanged(id, value, 0);
}

void StandInDialog::toggle(int id, bool on) {
    // Going through setBool means the other items of a radio choice are already off when the
    // receiver hears of it. Only the toggled item is reported.
    setBool(id, on);
    if (receiver_) receiver_->onToggle(id, on ? 1 : 0);
}

void StandInDialog::chooseItem(int id, int index) {
    Control& c = controls_[id];
    // A list box keeps its choice in selection and reports a list selection; other kinds keep an
    // index and report a changed integer. The kind comes from the add call, so the control must be
    // built first.
    if (c.kind == Kind::ListBox) {
        c.selection = {index};
        if (receiver_) receiver_->onListSelect(id, index, 0);
    } else {
        c.integer = index;
        if (receiver_) receiver_->onIntChanged(id, index, 0);
    }
}

void StandInDialog::chooseItems(int id, const std::vector<int>& positions) {
    Control& c = controls_[id];
    c.selection = positions;
    // The receiver gets only the last position, or -1 for none: {2, 5} reports 5. It reads the
    // full set through getListSelection.
    if (receiver_) receiver_->onListSelect(id, positions.empty() ? -1 : positions.back(), 0);
}

void StandInDialog::pushButton(int id) {
    // A push button reaches the receiver as a toggle to 1. No state is stored, and pressed_ isn't
    // touched as it is by press.
    if (receiver_) receiver_->onToggle(id, 1);
}
