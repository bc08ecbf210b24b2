#pragma once
// StepHistory: the steps of a script that `undo` and `redo` walk over, in
// the script's order, and what each of them left for an undo to take back.
//
// The steps are the lines that can change objects: module command lines,
// dialog lines and `smooth`, each once it ran (a line that fails or is
// interrupted ends the run and leaves nothing). `open`, `save`, `select`,
// `activate`, `set` and `measure` are no steps, nor is a command that only
// reports, shows or writes something (Scan Info, Display Normals,
// write_qpx, ...; unchanged_reason.h) unless it left an undo step (a debug
// view that hid the other objects): an undo walks over them, so that
// `step; save; undo` takes the step back (and no undo takes an opened
// object away). A step left one of three things:
// - an undo step of the document, which undo and redo take back and again;
// - nothing (its line said "nothing changed");
// - a change of what is selected or shown only (a point object's selection
//   or hidden points), which makes no undo step.
// `undo` takes back the newest step not undone, whatever it left: for the
// last two it changes nothing and says so, and the next `undo` goes one
// step further back. `redo` does again the oldest step undone, alike. A new
// step drops the steps waiting for a redo as it begins, the document's
// with them (StandInDocument::discardRedo), so that the names of the
// objects only a redo could have brought back are free for it.
//
// The document's undo steps are those of the steps that left one, in the
// same order: nothing else adds, undoes or drops a document step between
// the steps.

#include <string>
#include <vector>

class StandInDocument;

class StepHistory {
public:
    // What a step left for an undo.
    enum class Left { UndoStep, Nothing, ShownOnly };

    explicit StepHistory(StandInDocument& document) : document_(document) {}

    // A step begins: the steps waiting for a redo go.
    void beginStep();
    // A step ran: `line` is its text as written.
    void add(const std::string& line, Left left);

    // Takes back the newest step not undone (redo: does again the oldest
    // step undone). False when there is none. `note` is "" for a step the
    // document took back, else the "nothing changed: ..." that the undo or
    // redo line ends with.
    bool undo(std::string& note);
    bool redo(std::string& note);

private:
    struct Step {
        std::string line;
        Left left;
    };
    // Why undoing or redoing the step changes nothing ("" when it does).
    static std::string unchangedNote(const Step& step);

    StandInDocument& document_;
    std::vector<Step> steps_;
    size_t done_ = 0;
};
