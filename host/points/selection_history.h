#pragma once
// SelectionHistory: the region picks made on a point object, as selections
// to go back and forth between. Each pick records the selection it found
// (record); undo hands back the selection before the newest pick still
// done, redo the one that pick made. A new pick drops the picks that were
// undone. The history is apart from the object's undo steps: it holds plain
// copies of the selection and never touches the other parts.

#include <vector>

#include "runtime/bit_vector.h"

class SelectionHistory {
public:
    // A pick is about to change `selection`: keeps a copy of it.
    void record(const BitVector& selection);
    // Exchanges `selection` with the one before the newest pick still done.
    // False, nothing changed, when there is none.
    bool undo(BitVector& selection);
    // Exchanges `selection` with the one the pick undone last made. False,
    // nothing changed, when there is none.
    bool redo(BitVector& selection);
    // Forgets every pick (the points were renumbered or replaced).
    void clear();

    int undoCount() const { return done_; }
    int redoCount() const { return static_cast<int>(states_.size()) - done_; }

private:
    // states_[0 .. done_ - 1]: the selections before the picks still done;
    // states_[done_ ..]: the selections the undone picks made, newest undo
    // first at done_.
    std::vector<BitVector> states_;
    int done_ = 0;
};
