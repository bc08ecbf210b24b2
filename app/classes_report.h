#pragma once
// The report of `cloudops classes`: the attached component's name, build
// stamp and protocol version, then one line per registered class in the
// module's enumeration order (identifier in registry text form, class name),
// or, for --unbound, one line per manifest entry the module does not
// register yet.

#include <iosfwd>

class INaxCompInternal;

// Answers the number of class lines printed.
int printClassesReport(std::ostream& out, INaxCompInternal* component, int version,
                       bool unboundOnly);
