/*
 * Keeps the steps in one list beside the document's own undo items, split by done_: steps before
 * it are done, those from it on can be redone.
 */
#include "app/step_history.h"

#include "host/document/stand_in_document.h"

void StepHistory::beginStep() {
    // Cuts the undone tail here and in the document together, so the two redo lists stay matched.
    steps_.resize(done_);
    document_.discardRedo();
}

void StepHistory::add(const std::string& line, Left left) {
    steps_.resize(done_);
    steps_.push_back({line, left});
    done_ = steps_.size();
}

std::string StepHistory::unchangedNote(const Step& step) {
    switch (step.left) {
        case Left::UndoStep:
            return "";
        case Left::Nothing:
            return "nothing changed: " + step.line + " changed nothing";
        case Left::ShownOnly:
            return "nothing changed: " + step.line +
                   " changed only what is selected or shown, which makes no undo step";
    }
    return "";
}

bool StepHistory::undo(std::string& note) {
    if (done_ == 0) return false;
    const Step& step = steps_[done_ - 1];
    // Steps without an undo item leave the document alone; a refusal returns before done_ moves.
    if (step.left == Left::UndoStep && !document_.undo()) return false;
    note = unchangedNote(step);
    --done_;
    return true;
}

bool StepHistory::redo(std::string& note) {
    if (done_ == steps_.size()) return false;
    // With three steps and one undone, done_ is 2 and steps_[2] is redone.
    const Step& step = steps_[done_];
    if (step.left == Left::UndoStep && !document_.redo()) return false;
    note = unchangedNote(step);
    ++done_;
    return true;
}
