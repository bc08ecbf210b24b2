#pragma once
// ScriptCatalog: the script commands an attached module offers, as the
// commands themselves declare them. Building it creates one object of every
// registered class, asks each that answers "IScriptable" to declare its
// script (through a script factory of the catalogue's own, offered as the
// host's "IScriptFactory" while the catalogue is built) and keeps the script
// name, the class and the parameters in the order declared: name, type,
// required flag and default. A parameter's range comes from the command's
// dialog (built once into a stand-in dialog: the range of the control whose
// key is the parameter's name, or the text length it allows) or, where the
// dialog's range depends on the data or its control has another key, from
// the command's documented rule.
//
// It also holds the module's commands by display name (dialog_catalog.h),
// which a script runs through their dialogs; a display name may name
// several commands.
//
// The module's commands are run later by creating their class again
// (createCommand), so the catalogue is the program's one list of what a
// script may say.

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "frame/nax_id.h"
#include "host/document/dialog_catalog.h"
#include "host/document/script_value_range.h"
#include "host/document/stand_in_script_args.h"

class StandInHook;

struct ScriptParameterInfo {
    std::string name;
    std::string type;  // "bool", "int", "real" or "string"
    bool required = false;
    StandInScriptArgs::Value defaultValue;
    // Where the command's dialog bounds the control of the same key (in any
    // letter case), or the command's documented rules bound the value.
    ScriptValueRange range = {};
    // The key of the dialog control whose range, as the command's start
    // sets it from the data, bounds the value too (checked when the line
    // runs); empty for none.
    std::string startRangeKey = {};
    // For a string: the number of characters it may have, where the
    // command's dialog limits the text of the control of the same key or
    // the command's documented rules bound it.
    ScriptValueRange length = {};
};

struct ScriptCommandInfo {
    std::string name;       // the script name ("random_sample")
    std::string className;  // the module class that declared it
    NaxID classId;
    std::vector<ScriptParameterInfo> parameters;  // in declaration order

    // The parameter of that name, or null.
    const ScriptParameterInfo* parameter(const std::string& parameterName) const;
};

class ScriptCatalog {
public:
    // Forgets what it held, then asks every class of the host's attached
    // module. Without a module the catalogue stays empty. A script name that
    // two classes declare keeps the first class (in the module's order).
    // Without a host object selector, one over no objects is offered while
    // the commands are asked, so that their "Target" controls are known.
    void build(StandInHook& host);

    // Adds a command declared by other means (a host's own commands, tests);
    // false when the name is taken.
    bool add(ScriptCommandInfo command);

    // Sorted by script name.
    const std::vector<ScriptCommandInfo>& commands() const { return commands_; }
    const ScriptCommandInfo* find(const std::string& name) const;

    // Adds a command by display name. Several classes may share a display
    // name (a command for point objects and one for scans): they are kept
    // in the order added. False when the class already has an entry of
    // that name.
    bool addDialog(DialogCommandInfo command);
    // The commands by display name, sorted (those sharing a name in the
    // order added).
    const std::vector<DialogCommandInfo>& dialogCommands() const { return dialogCommands_; }
    // The first command of that display name, or null.
    const DialogCommandInfo* findDialog(const std::string& displayName) const;
    // Every command of that display name, in the order added.
    std::vector<const DialogCommandInfo*> findDialogs(const std::string& displayName) const;

    // Creates the command class of a script (with the first reference); empty
    // when the host's module cannot make it.
    static IPtr<INaxUnknown> createCommand(StandInHook& host, const ScriptCommandInfo& command);
    // The same by class identifier.
    static IPtr<INaxUnknown> createCommand(StandInHook& host, const NaxID& classId);

private:
    std::vector<ScriptCommandInfo> commands_;
    std::vector<DialogCommandInfo> dialogCommands_;
};

// The text form of a value ("25", "0.5", "true", "\"text\"").
std::string scriptValueText(const StandInScriptArgs::Value& value);

// Reads `text` as a value of a declared type: "real" a finite decimal
// number, "int" a whole number in the int range (both in the decimal syntax
// of the scan files: no hexadecimal, nothing beyond a double's range),
// "bool" one of true/false/yes/no/on/off/1/0, "string" any text. False with
// the reason ("not a number", ...) otherwise.
bool parseScriptValue(const std::string& type, const std::string& text,
                      StandInScriptArgs::Value& value, std::string& reason);
