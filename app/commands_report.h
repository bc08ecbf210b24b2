#pragma once
// The report of `cloudops commands`: every script command the module's
// classes declare, sorted by name, with its class and one line per
// parameter: name, type, required or optional, the default and, where the
// command bounds it, the values it takes; then every command without a
// script form, by display name (the name a dialog line gives), with its
// class and one line per key its dialog takes: the key, the form of its
// value and its range or items as the dialog is built (a range the command
// sets when it starts, from the data, is said so), or that it runs at once
// without a dialog; then, where several commands share a display name (a
// dialog line runs the one that can run on the active objects), each of
// them with its class, its script name and the keys its dialog takes.

#include <iosfwd>

class ScriptCatalog;

// Answers the number of commands printed.
int printCommandsReport(std::ostream& out, const ScriptCatalog& catalog);
