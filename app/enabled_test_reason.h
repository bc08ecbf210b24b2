#pragma once
// Why a command's enabled test said no, told from the questions it asked
// the host's state object. An enabled test is a chain of questions that
// gives up at the first answer it does not want, so the last question
// asked names the condition that failed: the active objects' type (a run
// of type questions at the end: every type the command takes), one object
// at a time, objects without points, no selection, no scan lines, the
// number of objects. A test that ended on the objects themselves (it
// looked into them) is told by what the command looks for there (oriented
// normals, normals, point objects, points), named only when the active
// objects lack it; one that ended on an answer a command wants tells
// nothing.

#include <string>
#include <vector>

#include "host/document/stand_in_command_state.h"

class StandInDocObject;

// The reason ("it works on point objects; two.ptx 1 is an ordered scan"),
// or "" when the questions do not tell. `active` are the objects the test
// was asked about; `command` is the command's script or display name.
std::string enabledTestReason(const std::vector<StandInCommandState::Question>& questions,
                              const std::vector<StandInDocObject*>& active,
                              const std::string& command);

// Whether the test gave up on what is active rather than on what the
// objects hold: their type, how many are active or open, more than one
// active, scan lines none of them has, an object other than a point object
// or normals it lacks where the test looked into the objects, or the
// program's own state (a command or a macro running). A test that gave up
// on the points or on a selection of them answers false. `command` is the
// command's script or display name.
bool refusedWhatIsActive(const std::vector<StandInCommandState::Question>& questions,
                         const std::vector<StandInDocObject*>& active, const std::string& command);

// Whether a command whose enabled test said no has nothing to do rather
// than cannot run: a step that deletes the selection (grid_delete,
// grid_erase) whose test stopped at "no point selected". Such a step
// answers as `delete` does with nothing selected: nothing changed. The
// crops are no such step (nothing selected would keep nothing).
bool deletesNothingSelected(const std::vector<StandInCommandState::Question>& questions,
                            const std::string& command);
