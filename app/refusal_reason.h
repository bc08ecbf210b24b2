#pragma once
// Why a module command refused what a script line asked where the module
// showed no message of its own: the condition the program can see in the
// line's values, the command's dialog and the active objects, in the
// user's terms and with the range a value is out of. Each answers "" when
// the program sees no condition that certainly failed.

#include <string>
#include <vector>

#include "app/script_program.h"

class StandInDialog;
class StandInDocObject;

// A dialog command whose start refused the active objects.
std::string notStartedReason(const std::string& command,
                             const std::vector<StandInDocObject*>& active);

// Whether a dialog command whose start refused the active objects found
// nothing to do on them, as its script form finds: Uniform Sample, whose
// start leaves out every object of fewer than 2 points, when no active
// point object holds 2 (sample then changes nothing). The line then
// succeeds changing nothing.
bool startFoundNothingToDo(const std::string& command,
                           const std::vector<StandInDocObject*>& active);

// Whether a dialog command has nothing to do on the active objects whatever
// the line's values: Reload Scans where no active object's file holds a
// point to read again (a mesh holds none; a file of no point); the line
// then succeeds changing nothing, as the command does with a target it
// takes. (Objects holding points none of which can be reloaded fail:
// cannotRunReason.)
bool nothingToDoWhateverValues(const std::string& command,
                               const std::vector<StandInDocObject*>& active);

// A dialog command that cannot do what any line asks of the active objects,
// seen before it runs: Reload Scans on a thinned object whose file is gone,
// unreadable or changed since it was opened (the file named and what is
// wrong with it), or on objects holding points none of which has a file
// with points to reload from (a merge's object, a file gone since), which
// fails alike for every target. "" where the program sees no such
// condition.
std::string cannotRunReason(const std::string& command,
                            const std::vector<StandInDocObject*>& active);

// A reload of an object's file that the host refused while a command ran
// (the file gone, unreadable or changed since it was opened, or refused by
// its reader, "cannot be read: REASON": nothing was read), whatever the
// command answered: the first object's file and what is wrong with it.
// Takes every object's refusal; "" when none.
std::string refusedReloadReason(const std::vector<StandInDocObject*>& objects);

// A command that refused the line's values: its OK, or its script run.
std::string refusedValuesReason(const ScriptStep& step, StandInDialog* dialog,
                                const std::vector<StandInDocObject*>& active);

// Whether the dialog's Apply is greyed out now because an Apply would do
// nothing with the values entered: Filter By Distance with neither MinCheck
// nor MaxCheck on has no bound to filter by. A line that presses it, or
// ends with OK before any Apply, then has nothing to do, as the script form
// with both bounds off. With `step`, the values are the line's where it
// gives them (the dialog's otherwise; none without a dialog).
bool applyWouldDoNothing(const std::string& command, StandInDialog* dialog,
                         const ScriptStep* step = nullptr);

// Whether the dialog line leaves its command nothing to do whatever else it
// enters: Filter Points with the check box of every criterion off as the
// line leaves them (AngleCheck, RatioCheck, EdgeLengthCheck). A value the
// line enters into a control the dialog greys out for that (the field of a
// criterion that is off, AvoidHoles) then does nothing, as a click on a
// greyed control does, and the line changes nothing, as the script form
// with every criterion off.
bool lineLeavesNothingToDo(const std::string& command, const ScriptStep& step,
                           StandInDialog* dialog);

// A control the dialog greys out now (key "Apply" for its Apply button):
// what it waits for.
std::string disabledControlReason(const std::string& command, const std::string& key,
                                  StandInDialog* dialog,
                                  const std::vector<StandInDocObject*>& active);
