#pragma once
// What the program says of a module command that ran and left every object
// as it was: nothing to do is no failure (the script goes on and a later
// save writes the objects as they are), and the step line says why, in the
// user's terms: "cancelled" for a dialog the line cancelled, else what the
// step saw before it ran (no point selected, no normals) or the line's
// values ("no hole of at most 100 boundary
// edges", "an offset of 0 moves no point"), else what the command, by its
// kind, certainly did not do ("no point removed", "no point moved"). A
// reason is named only where it holds for the objects as they were.
// Commands that only report, show or write something (Scan Info, Display
// Normals, write_qpx and its dialog, ...) get no such note: changing nothing
// is what they do. A command that ran on objects holding no points
// (no_points_rule.h) says they hold none.
//
// It also names the dialogs whose work is done by their Apply button: a
// dialog line that ends with OK before any Apply=press does nothing there,
// and the program refuses it rather than report a run that did no work.

#include <string>
#include <vector>

#include "app/script_program.h"

class StandInDialog;
class StandInDocObject;

// What the program saw of a step that ran.
struct StepSight {
    const ScriptStep* step = nullptr;
    // The command's dialog as the command left it (null: none).
    StandInDialog* dialog = nullptr;
    // The line ended the dialog with Cancel=press.
    bool cancelled = false;
    // The active objects, and before the step: their live and selected
    // points and the state of each one's normals (step_report.h).
    std::vector<StandInDocObject*> objects;
    int liveBefore = 0;
    int selectedBefore = 0;
    std::vector<std::string> normalsBefore;
};

// The note for the step line ("" for a command that only reports):
// "nothing changed: REASON".
std::string unchangedReason(const StepSight& sight);

// Mesh Scan Lines and Smooth Scanlines take any point objects and pass over
// those without scan lines: when no active object has any, the reason they
// had nothing to do ("no active object has scan lines"), whatever points
// the objects hold; "" otherwise and for other commands.
std::string noScanLinesToWorkOn(const std::string& command,
                                const std::vector<StandInDocObject*>& objects);

// Whether the line's command only reports, shows or writes something
// (Scan Info, Display Normals, write_qpx, ...): changing nothing is what it
// does.
bool onlyReports(const ScriptStep& step);

// Whether the dialog line's command does its work in Apply only, and the
// line presses no Apply before its OK (a line ending with Cancel=press
// presses no OK).
bool okBeforeAnyApply(const ScriptStep& step);

// The command's name as the line gives it: its script name, or a dialog
// line's display name.
std::string stepCommandName(const ScriptStep& step);
// The number a value's text holds; false for a text that is none.
bool numberOfText(const std::string& text, double& value);
// Whether a point object among the objects holds 2 points or more: the
// fewest a sampler thins.
bool holdsPointsToThin(const std::vector<StandInDocObject*>& objects);
// Whether the objects are point objects and ordered scans both.
bool pointObjectsAndScans(const std::vector<StandInDocObject*>& objects);

// The value of a parameter or dialog key as the line gave it (the last
// one entered), else as the dialog holds it; "" when neither has it.
std::string stepValue(const ScriptStep& step, StandInDialog* dialog, const std::string& key);
// The value the dialog's control of that key holds; "" without one.
std::string dialogValue(StandInDialog* dialog, const std::string& key);

// The points Reload Scans counts for an object: a point object's file's
// points (none without a file to read), a scan's full point count (its
// file's, or what it holds without one); 0 for other objects.
long long reloadablePointCount(StandInDocObject& object);

// Whether an ordered scan's cells span at least two rows and two columns
// (it has a grid quad), and whether they lie in a single row.
bool scanHasQuad(const StandInDocObject& object);
bool scanHasOneRow(const StandInDocObject& object);
