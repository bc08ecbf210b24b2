#pragma once
// The report of `cloudops commands`: every script command the module's
// classes declare, sorted by name, with its class and one line per
// parameter: name, type, required or optional, the default and, where the
// command bounds it, the values it takes.

#include <iosfwd>

class ScriptCatalog;

// Answers the number of commands printed.
int printCommandsReport(std::ostream& out, const ScriptCatalog& catalog);
