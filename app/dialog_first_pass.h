#pragma once
// What the script's first pass asks of a dialog line before anything runs
// (ScriptSession::checkValues), with the line's command's own dialog:
// - each number the line types into a field against the range the command
//   built for it, where that range holds whatever the objects (a Step of
//   1 to 100); a field whose range the command sets from the objects (a
//   reload's Target up to the points held, a spacing from the data) is
//   checked against what it takes whatever the objects (a spacing above
//   0), and in full when the line runs;
// - the dialog filled as the line fills it, on no object (no Apply
//   pressed): a value the dialog sets back to another value of the line (a
//   maximum below the minimum before it, which the dialog raises to that
//   minimum) is a pair it does not take together; and what the command
//   itself refuses of the values on no object when its OK does the work (a
//   reload's Target below 1), in its own words, is told as it says it. The session runs the command
//   (ScriptSession:: refusedDialogBeforeRun); this file holds the checks of the values.

#include <string>

#include "app/script_program.h"

class StandInDialog;
struct DialogCommandInfo;

// The first of the line's numbers that lies outside what its field takes
// whatever the objects, as "KEY (form): '0' is out of its range (1 to
// 100)"; "" when there is none.
std::string outOfAnyDataRange(const DialogCommandInfo& command, const ScriptStep& step);

// Types the line's values into the dialog in the order written (Apply
// pressed where the line presses it, with `pressApply`; Cancel left to the
// caller), as a user types them into a dialog that holds no value of any
// object: a number set back by a field the line leaves as it is keeps what
// was typed. A number the dialog sets back to one the line typed before
// ends the filling: "MaxCombo=0.2 was set back to 0.5, the MinCombo given
// before it: ..."; "" when the line's values stand.
std::string fillDialogAsTheLine(StandInDialog& dialog, const ScriptStep& step, bool pressApply);

// Whether the line gives a value for the key (buttons aside).
bool lineGivesKey(const ScriptStep& step, const std::string& key);
