#pragma once
// What a command line answers when every active object holds no point (an
// empty file, or every point deleted), in its script and its dialog form,
// and for `smooth`. The line is first held to what it asks of the objects'
// kind and number (a command for ordered scans on a point object, a line
// command on objects without scan lines, a merge of one object: refused as
// ever) and to its own form (a dialog line that presses OK before the
// Apply that does the work: refused). Past that, what the command does
// with such objects decides:
// - most commands have nothing to do on them (a sampler thins no point, a
//   filter removes none): the command does not run, the line succeeds,
//   changes nothing and says "nothing changed: the active objects hold no
//   points", with no undo step;
// - a command that writes a file, reads one or shows what it knows of the
//   objects (the exchange writers, Reload Scans, Scan Info, Point Normal
//   Info, Spherical Scan Debug, Compute Distance's report), that works on
//   the normals an object carries whatever points it holds (Shade and
//   Unshade Points, Flip Normals, the two Remove Normals, Orient Normals)
//   or that may make nothing of them and say so (the meshes) runs, when
//   its own enabled test lets the objects through, and its line tells what
//   it did; when its test refuses objects without points, the line says as
//   above that they hold none;
// - a command that must make something of the points fails (status 1): a
//   fit (no plane or cylinder without points), a merge or combination into
//   a new object, scans ordered from lines, a point picked on the objects.
// docs/commands-notes.md has the table of every command.

#include <string>
#include <vector>

class StandInDocObject;

// The reason the line gives.
extern const char kHoldNoPoints[];

// What a command of that class would make of the points, as the words
// after "the active objects hold no points" ("to fit a plane to"); "" for
// a command that does not fail on objects without points.
std::string pointsNeededTo(const std::string& className);

// Whether a command of that class runs on these objects without points
// (its enabled test permitting): it writes, reads or shows something of
// them, or tells itself that it made nothing; Reload Scans only where an
// object's file holds points to read again.
bool runsWithoutPoints(const std::string& className, const std::vector<StandInDocObject*>& objects);
