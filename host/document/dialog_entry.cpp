#include "host/document/dialog_entry.h"

#include <cmath>

#include "frame/lum_wstring.h"
#include "host/document/script_catalog.h"

const char kApplyKey[] = "Apply";
const char kCancelKey[] = "Cancel";

namespace {

using Kind = StandInDialog::Kind;

// Picks the int or the real parser for both the range check and the entering, so a value is
// checked as the type it is entered as. A slider counts as whole whatever its wholeNumbers flag
// holds.
bool takesWholeNumbers(const StandInDialog::Control& c) {
    return c.kind == Kind::Slider || (c.kind == Kind::Edit && c.wholeNumbers);
}

std::string utf8Of(const std::u16string& text) {
    return LumWString::copyOf(text.c_str()).utf8();
}

// The index (from 0) of the item with that text, or -1.
int itemIndex(const StandInDialog::Control& c, const std::string& value) {
    // The match is exact, so case and blanks count. Of two items with the same text the first is
    // found, and the later one cannot be reached by its text.
    for (size_t i = 0; i < c.items.size(); ++i)
        if (utf8Of(c.items[i]) == value) return static_cast<int>(i);
    return -1;
}

std::string itemList(const StandInDialog::Control& c) {
    std::string list;
    for (const std::u16string& item : c.items)
        list += (list.empty() ? "\"" : ", \"") + utf8Of(item) + "\"";
    return list.empty() ? "none" : list;
}

// OK has no key here but is listed, so canEnterDialogValue refuses it by id just as it does
// Cancel.
bool isStandardButton(int id) {
    return id == StandInDialog::kApplyButton || id == StandInDialog::kCancelButton ||
           id == StandInDialog::kOkButton;
}

}  // namespace

// checkDialogValueForm compares these very strings: a form renamed or added here needs the same
// change there, or its values end up refused as "it takes no value".
std::string dialogValueForm(const StandInDialog::Control& c) {
    switch (c.kind) {
        case Kind::Edit:
            if (c.takesText) return "text";
            return c.wholeNumbers ? "whole number" : "number";
        case Kind::Slider:
            return "whole number";
        case Kind::CheckBox:
        case Kind::CheckGroup:
            return "on|off";
        case Kind::RadioItem:
            return "on";
        case Kind::ComboBox:
        case Kind::ListBox:
            return "item";
        case Kind::PushButton:
            return "press";
        case Kind::StaticText:
        case Kind::Other:
            break;
    }
    // An empty form marks a control as not fillable, and findDialogKey passes over it even when
    // its key matches.
    return "";
}

bool checkDialogValueForm(const StandInDialog::Control& c, const std::string& value,
                          std::string& reason) {
    const std::string form = dialogValueForm(c);
    StandInScriptArgs::Value parsed;
    std::string why;
    if (form == "number" || form == "whole number") {
        // The parse serves only as a test; `why` completes the sentence begun with the quoted
        // value.
        if (!parseScriptValue(form == "number" ? "real" : "int", value, parsed, why)) {
            reason = "'" + value + "' is " + why;
            return false;
        }
        return true;
    }
    if (form == "text") return true;
    if (form == "on|off" || form == "on") {
        if (value == "on" || (value == "off" && form == "on|off")) return true;
        reason = form == "on" ? "a radio item is only turned on: write 'on', not '" + value + "'"
                              : "write 'on' or 'off', not '" + value + "'";
        return false;
    }
    if (form == "item") {
        // A control with no items accepts any text at this point, as there is nothing to compare
        // with; canEnterDialogValue still refuses it by its own item test.
        if (c.items.empty() || itemIndex(c, value) >= 0) return true;
        reason = "'" + value + "' is none of its items (" + itemList(c) + ")";
        return false;
    }
    if (form == "press") {
        if (value == "press") return true;
        reason = "a button is pressed: write 'press', not '" + value + "'";
        return false;
    }
    reason = "it takes no value";
    return false;
}

bool findDialogKey(StandInDialog& dialog, const std::string& key, int& id) {
    // The standard keys are tested first, so a control that carries the key "Apply" or "Cancel"
    // cannot be reached by it. The button's id is given without asking whether the dialog offers
    // it.
    if (key == kApplyKey || key == kCancelKey) {
        id = key == kApplyKey ? StandInDialog::kApplyButton : StandInDialog::kCancelButton;
        return true;
    }
    for (int controlId : dialog.controlIds()) {
        const StandInDialog::Control& c = dialog.control(controlId);
        // The first match in the order of controlIds wins; `id` stays untouched when none matches.
        if (c.key == key && !dialogValueForm(c).empty()) {
            id = controlId;
            return true;
        }
    }
    return false;
}

bool canEnterDialogValue(StandInDialog& dialog, int id, const std::string& value,
                         std::string& reason, bool withStates) {
    // Standard buttons are handled before the hasControl test below, because the dialog may hold
    // no control for them. Apply then counts as offered; its states are read only when there is a
    // control to ask.
    if (isStandardButton(id)) {
        if (value != "press") {
            reason = "a button is pressed: write 'press', not '" + value + "'";
            return false;
        }
        if (id != StandInDialog::kApplyButton) {
            reason = "the host ends the dialog with this button; it is not entered";
            return false;
        }
        if (withStates && dialog.hasControl(id) && !dialog.control(id).shown) {
            reason = "the dialog offers no Apply now";
            return false;
        }
        if (withStates && dialog.hasControl(id) && !dialog.control(id).enabled) {
            reason = "Apply is greyed out now";
            return false;
        }
        return true;
    }
    if (!dialog.hasControl(id)) {
        reason = "the dialog has no such control";
        return false;
    }
    const StandInDialog::Control& c = dialog.control(id);
    // A control both hidden and disabled is reported as hidden.
    if (withStates && (!c.shown || !c.enabled)) {
        reason = std::string("the control is ") + (c.shown ? "disabled" : "hidden");
        return false;
    }
    if (!checkDialogValueForm(c, value, reason)) return false;
    if (c.kind == Kind::Edit && c.takesText) {
        // Counted and told as a script parameter of the same length range.
        const LumWString text = LumWString::fromUtf8(value.c_str());
        const long long characters =
            characterCount(std::u16string(text.text(), static_cast<size_t>(text.length())));
        // A minimum of 0 or a negative maximum leaves that side open. With textMin 1 and textMax
        // -1 only the empty text is refused; with 0 and 8 a text of 9 characters is.
        const ScriptValueRange length = {c.textMin > 0, false, static_cast<double>(c.textMin),
                                         c.textMax >= 0, static_cast<double>(c.textMax)};
        if (length.bounded() && !length.contains(static_cast<double>(characters))) {
            reason = outOfLengthText(value, characters, length);
            return false;
        }
        return true;
    }
    if (!checkDialogValueRange(c, value, dialogRange(c), reason)) return false;
    // Reached with an unlisted text only when the list is empty, since the form check has already
    // compared the value with a filled one.
    if ((c.kind == Kind::ComboBox || c.kind == Kind::ListBox) && itemIndex(c, value) < 0) {
        reason = "'" + value + "' is none of its items (" + itemList(c) + ")";
        return false;
    }
    return true;
}

bool checkDialogValueRange(const StandInDialog::Control& c, const std::string& value,
                           const ScriptValueRange& range, std::string& reason) {
    if ((c.kind != Kind::Edit || c.takesText) && c.kind != Kind::Slider) return true;
    StandInScriptArgs::Value parsed;
    std::string why;
    const bool whole = takesWholeNumbers(c);
    if (!parseScriptValue(whole ? "int" : "real", value, parsed, why)) {
        reason = "'" + value + "' is " + why;
        return false;
    }
    // `whole` must be the flag that chose the parser, as std::get throws on the other type. An int
    // converts to double exactly, so the comparison at a bound is not blurred.
    const double v = whole ? std::get<int>(parsed) : std::get<double>(parsed);
    if (!range.contains(v)) {
        reason = outOfRangeText(value, range);
        return false;
    }
    return true;
}

bool enterDialogValue(StandInDialog& dialog, int id, const std::string& value,
                      std::string& reason) {
    if (!canEnterDialogValue(dialog, id, value, reason)) return false;
    return enterDialogValueAsTyped(dialog, id, value);
}

// The id must be a standard button's or one the dialog holds: hasControl is not asked here.
bool enterDialogValueAsTyped(StandInDialog& dialog, int id, const std::string& value) {
    if (isStandardButton(id)) return dialog.press(id);
    // Held as a copy, so the kind and items read below stay the same whatever the entering call
    // changes in the dialog.
    const StandInDialog::Control c = dialog.control(id);
    if (c.kind == Kind::Edit && c.takesText) {
        dialog.enterText(id, LumWString::fromUtf8(value.c_str()));
        return true;
    }
    switch (c.kind) {
        case Kind::Edit:
        case Kind::Slider: {
            StandInScriptArgs::Value parsed;
            std::string why;
            const bool whole = takesWholeNumbers(c);
            // Parsed again because a caller may come here without the checks; a text that is no
            // number enters nothing.
            if (!parseScriptValue(whole ? "int" : "real", value, parsed, why)) return false;
            if (whole)
                dialog.enterInt(id, std::get<int>(parsed));
            else
                dialog.enterDouble(id, std::get<double>(parsed));
            return true;
        }
        case Kind::CheckBox:
        case Kind::CheckGroup:
        case Kind::RadioItem:
            // Any text but "on" switches off, so the form check is what keeps "off" away from a
            // radio item.
            dialog.toggle(id, value == "on");
            return true;
        case Kind::ComboBox:
        case Kind::ListBox:
            if (itemIndex(c, value) < 0) return false;
            dialog.chooseItem(id, itemIndex(c, value));
            return true;
        case Kind::PushButton:
            dialog.pushButton(id);
            return true;
        case Kind::StaticText:
        case Kind::Other:
            break;
    }
    return false;
}

ScriptValueRange dialogRange(const StandInDialog::Control& c) {
    // With min 0 and max 100, both 0 and 100 pass; the `false` between them marks the lower bound
    // as included.
    if (!c.ranged) return {};
    return {true, false, c.min, true, c.max};
}
