#pragma once
// What a command line answers when every active object holds no point (an
// empty file, or every point deleted): one rule for every module command,
// in its script and its dialog form, and for `smooth`. The line is first
// held to what it asks of the objects' kind and number (a command for
// ordered scans on a point object, a merge of one object: refused as
// ever) and to its own form (a dialog line that presses OK before the
// Apply that does the work: refused). Past that a command has nothing to
// do: the line succeeds, changes nothing and says "nothing changed: the
// active objects hold no points"; nothing runs, nothing is written or
// shown. Only a command that must make something of the points fails
// (status 1): a fit (no plane or cylinder without points), a mesh, a merge
// or combination into a new object, scans ordered from lines, a point
// picked on the objects.

#include <string>

// The reason the line gives.
extern const char kHoldNoPoints[];

// What a command of that class would make of the points, as the words
// after "the active objects hold no points" ("to fit a plane to"); "" for
// a command that has nothing to do on objects without points.
std::string pointsNeededTo(const std::string& className);
