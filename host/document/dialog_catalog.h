#pragma once
// The commands an attached module offers by display name, as a user picks
// them from the host's menus, with what their dialogs let a user enter
// (and which of their ranges the commands set from the objects).
// Building the list creates one object of every registered class; each
// that answers "IComponentCommand" and names itself (its display name) is
// kept with its class, whether it runs at once (its state word is 0: no
// dialog, its execute does the work), the script name it declared (if any:
// such a command runs by that name instead) and its dialog as the command
// builds it (buildDialog into a StandInDialog): every control that takes a
// value, by key, with its form, range and items as built, and whether the
// standard Apply and Cancel buttons are offered. Values that `start` sets
// (ranges that depend on the data) are only known when the command runs.

#include <string>
#include <vector>

#include "frame/nax_id.h"
#include "host/document/script_value_range.h"
#include "host/document/stand_in_dialog.h"

class IComponentCommand;
class StandInHook;
struct ScriptCommandInfo;

struct DialogControlInfo {
    std::string key;
    int id = 0;
    StandInDialog::Control state;  // as built
    std::string form;              // see dialogValueForm
    // The command's start (or a later step) sets the control's range from
    // the objects: the range as built bounds nothing. `anyData` is what the
    // control takes whatever the objects (unbounded when nothing is known:
    // a Target up to the points held); other controls take their range as
    // built, whatever the objects.
    bool rangeFromData = false;
    ScriptValueRange anyData = {};
    bool anyDataWhole = false;  // it takes whole numbers whatever the objects
};

struct DialogCommandInfo {
    std::string displayName;  // UTF-8
    std::string className;
    NaxID classId;
    std::string scriptName;  // the script name when the command declares one
    bool immediate = false;  // runs its execute, without a dialog
    // The command builds nothing in its dialog: after its dialog life it
    // runs its execute too (a command without a dialog that keeps the base
    // state word does its work there; for the others it does nothing).
    bool buildsNothing = false;
    std::vector<DialogControlInfo> controls;  // the controls taking values, in build order
    bool applyOffered = false;
    bool cancelOffered = false;

    // The control with that key, or null.
    const DialogControlInfo* control(const std::string& key) const;
    // The keys a dialog line may name, in order ("Scale, Oriented, Apply").
    std::string keyList() const;
};

// Reads the dialog the command builds (buildDialog into a new StandInDialog)
// into `info`: its controls that take a value, in build order, and whether
// the standard Apply and Cancel buttons stay offered. The script catalogue
// reads a script command's dialog this way too, for its parameters' ranges.
// Also notes whether the command built anything at all.
void readBuiltDialog(IComponentCommand& command, DialogCommandInfo& info);

// The module's commands in the module's order. `scripts` tells the script
// names of the classes that declared one.
std::vector<DialogCommandInfo> buildDialogCatalog(StandInHook& host,
                                                  const std::vector<ScriptCommandInfo>& scripts);
