#include "app/dialog_first_pass.h"

#include <map>

#include "host/document/dialog_catalog.h"
#include "host/document/dialog_entry.h"
#include "host/document/stand_in_dialog.h"

namespace {

bool isButtonKey(const std::string& key) {
    return key == kApplyKey || key == kCancelKey;
}

// Whether the control takes a number typed into it (an edit that takes no
// text, a slider).
bool takesNumber(const StandInDialog::Control& control) {
    return (control.kind == StandInDialog::Kind::Edit && !control.takesText) ||
           control.kind == StandInDialog::Kind::Slider;
}

// The number the control holds now.
double heldNumber(const StandInDialog::Control& control) {
    // A slider and a whole-number edit hold theirs as an integer.
    return dialogValueForm(control) == "whole number" ? control.integer : control.number;
}

}  // namespace

std::string outOfAnyDataRange(const DialogCommandInfo& command, const ScriptStep& step) {
    for (const auto& [key, value] : step.entries) {
        if (isButtonKey(key)) continue;
        const DialogControlInfo* control = command.control(key);
        if (!control || !takesNumber(control->state)) continue;
        StandInDialog::Control field = control->state;
        field.wholeNumbers = field.wholeNumbers || control->anyDataWhole;
        const ScriptValueRange range =
            control->rangeFromData ? control->anyData : dialogRange(control->state);
        std::string why;
        if (!checkDialogValueRange(field, value, range, why))
            return key + " (" + dialogValueForm(field) + "): " + why;
    }
    return "";
}

std::string fillDialogAsTheLine(StandInDialog& dialog, const ScriptStep& step, bool pressApply) {
    // The numbers typed so far, by key, and their text.
    std::map<std::string, std::pair<double, std::string>> typed;
    for (const auto& [key, value] : step.entries) {
        int id = 0;
        if (key == kCancelKey || !findDialogKey(dialog, key, id)) continue;
        if (key == kApplyKey) {
            if (pressApply) enterDialogValueAsTyped(dialog, id, value);
            continue;
        }
        if (!dialog.hasControl(id)) continue;
        std::string why;
        const bool number = takesNumber(dialog.control(id)) &&
                            checkDialogValueRange(dialog.control(id), value, {}, why);
        if (!enterDialogValueAsTyped(dialog, id, value) || !number) continue;
        const double entered = std::stod(value);
        const double held = heldNumber(dialog.control(id));
        if (held != entered) {
            // Set back to a number the line typed before: the dialog keeps
            // the two in an order the line does not.
            for (const auto& [other, earlier] : typed) {
                int otherId = 0;
                if (other == key || earlier.first != held ||
                    !findDialogKey(dialog, other, otherId) ||
                    heldNumber(dialog.control(otherId)) != held)
                    continue;
                return key + "=" + value + " was set back to " + earlier.second + ", the " + other +
                       " given before it: the dialog does not take the two together";
            }
            // Set back by a field the line leaves as it is (with no object it
            // holds no value of theirs): it holds what was typed.
            if (dialogValueForm(dialog.control(id)) == "whole number")
                dialog.setInt(id, static_cast<int>(entered));
            else
                dialog.setDouble(id, entered, 0);
        }
        typed[key] = {entered, value};
    }
    return "";
}

bool lineGivesKey(const ScriptStep& step, const std::string& key) {
    if (isButtonKey(key)) return false;
    for (const auto& entry : step.entries)
        if (entry.first == key) return true;
    return false;
}
