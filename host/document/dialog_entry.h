#pragma once
// Filling a command's dialog as a user does: a control named by its fixed
// key, and the value typed or clicked, as text:
//   edit                      a number ("0.5"); a whole number when the edit
//                             has a whole-number range; any text (within its
//                             length bounds) when it is a text edit
//   slider                    a whole number
//   check box, check group    "on" or "off"
//   radio item                "on" (a user turns one on; the others of its
//                             choice go off)
//   drop-down list, list box  the text of one of its items
//   push button               "press"
// and the host's standard buttons by the keys "Apply" (the dialog's apply
// button) and "Cancel", each with "press". Labels and texts shown take no
// value.

#include <string>

#include "host/document/script_catalog.h"
#include "host/document/stand_in_dialog.h"

// The keys of the standard buttons.
extern const char kApplyKey[];
extern const char kCancelKey[];

// The form of value a control takes, for messages and listings ("number",
// "whole number", "text", "on|off", "on", "item", "press"); empty when it
// takes none.
std::string dialogValueForm(const StandInDialog::Control& control);

// Whether `value` has the control's form (and names one of its items when
// it lists any); false with the reason. Range, enabled and shown states
// are not looked at.
bool checkDialogValueForm(const StandInDialog::Control& control, const std::string& value,
                          std::string& reason);

// The id of the control with that key that takes a value, or of the
// standard button of that key ("Apply", "Cancel"); false when there is
// none.
bool findDialogKey(StandInDialog& dialog, const std::string& key, int& id);

// Enters the value into control `id` as a user would (see
// StandInDialog's user operations; "Apply" runs the command's apply, and
// "Cancel" is refused: the host ends the dialog with it). Refused, with the
// reason and nothing entered, when the control is hidden or disabled, the
// value does not have the control's form, lies outside the control's range
// as the dialog holds it now, or names no item the control lists now.
bool enterDialogValue(StandInDialog& dialog, int id, const std::string& value, std::string& reason);
// The checks of enterDialogValue alone: whether it would enter the value
// now. Nothing is entered. Without `withStates` the hidden and disabled
// states are not looked at (only form, range and items).
bool canEnterDialogValue(StandInDialog& dialog, int id, const std::string& value,
                         std::string& reason, bool withStates = true);

// Whether a number typed into an edit or a slider lies in `range` (the
// control's own, or another that bounds it); false with the reason ("'150'
// is out of its range (0 to 100)", or why the text is no number of the
// control's kind). Other controls take any value here.
bool checkDialogValueRange(const StandInDialog::Control& control, const std::string& value,
                           const ScriptValueRange& range, std::string& reason);
// Enters a value of the control's form as enterDialogValue does, without
// its checks of the states and the range: what the line asks of a dialog
// whose ranges are not yet those of any objects. False when the control
// takes nothing so.
bool enterDialogValueAsTyped(StandInDialog& dialog, int id, const std::string& value);

// The range of a control as the dialog holds it (setRange, setIntRange):
// both bounds included; unbounded when none was set. The script catalogue
// gives a script parameter the range of its dialog's control this way.
ScriptValueRange dialogRange(const StandInDialog::Control& control);
