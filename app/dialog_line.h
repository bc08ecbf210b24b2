#pragma once
// The script line that runs a module command without a script form as a
// user runs it from the host's menu:
//   dialog "Display Name" [KEY=VALUE]...
// The display name is the command's own ("Orient Normals"). The command is
// made, attached to the active objects and its enabled test asked; then
// - a command without a dialog runs its execute (it takes no pairs);
// - otherwise its dialog is built and its start run, each value is entered
//   in the order written as a user types or clicks it (dialog_entry.h: a
//   number, on/off for a check box, an item's text for a list, press for a
//   button, Apply=press for the Apply button, as often as wished), and the
//   dialog ends with OK, or with Cancel when the last pair is
//   Cancel=press.
//
// Checked with the whole script, before anything runs: the display name
// (a command with a script form is refused: it runs by its script name),
// every key (the controls of the command's dialog, built to learn them),
// the form of every value; then, once the settings are read, the values
// against the command's own dialog (dialog_first_pass.h: a number out of
// the range its field takes whatever the objects, a pair the dialog does
// not take together, a value the command refuses on no object). When the
// line runs, each value is checked again against the dialog as the command
// set it up (its ranges from `start`, enabled and shown controls, list
// items): a value refused then cancels the command before any value is
// entered, so nothing changes.

#include <string>
#include <vector>

#include "app/script_program.h"

class RecordingCommandContainer;
class StandInDocObject;

// Reads a dialog line (words[0] is "dialog"). False with the reason.
bool parseDialogLine(const std::vector<std::string>& words, const ScriptCatalog& catalog,
                     ScriptStep& step, std::string& reason);

// Whether a key of the command's dialog is one its script form has no
// parameter for (names compared without case): a dialog line that gives it
// runs the dialog, where the command otherwise runs by its script name.
// False for a command without a script form.
bool isDialogOnlyKey(const DialogCommandInfo& command, const std::string& key,
                     const ScriptCatalog& catalog);

// Why a line that presses OK before any Apply in a dialog whose work is
// done by Apply is refused (unchanged_reason.h, okBeforeAnyApply), naming
// the active objects.
std::string okBeforeApplyText(const std::vector<StandInDocObject*>& active);

// The line as written back: dialog "Name" KEY=VALUE...
std::string dialogLineText(const ScriptStep& step);

// Runs a dialog step on the command attached to `container` (its enabled
// test passed). `finished` tells whether the command ran to its end (OK
// or execute answered true, or Cancel=press ended it); `cancelled` whether
// the line ended it with Cancel=press; a command whose start refused
// objects it has nothing to do on (startFoundNothingToDo) answers true too,
// having changed nothing. False with the reason when the
// command did not start, a value was refused (the command cancelled), OK
// was refused (the command cancelled), the line presses OK before any
// Apply in a dialog whose work is done by Apply (the command cancelled; the
// reason names the active objects, `active`; not when its Apply is greyed
// out for want of anything to do, applyWouldDoNothing, which a line's
// Apply=press then passes over) or the command answered
// false. Where the command shows no message of its own, the reason names
// the condition the program sees (refusal_reason.h).
bool runDialogStep(RecordingCommandContainer& container, const ScriptStep& step,
                   const std::vector<StandInDocObject*>& active, bool& cancelled,
                   std::string& reason);
