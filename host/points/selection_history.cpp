/*
 * Keeps undo and redo in one vector split at done_: both swap the caller's selection with the slot
 * there, so each slot holds what the opposite step needs.
 */
#include "host/points/selection_history.h"

void SelectionHistory::record(const BitVector& selection) {
    states_.resize(static_cast<size_t>(done_));
    states_.push_back(selection);
    ++done_;
}

bool SelectionHistory::undo(BitVector& selection) {
    if (done_ == 0) return false;
    --done_;
    // The slot now holds the selection the pick made, for redo.
    states_[static_cast<size_t>(done_)].swap(selection);
    return true;
}

bool SelectionHistory::redo(BitVector& selection) {
    if (done_ == static_cast<int>(states_.size())) return false;
    // Swapped before ++done_, as slot done_ belongs to the pick undone last.
    states_[static_cast<size_t>(done_)].swap(selection);
    ++done_;
    return true;
}

void SelectionHistory::clear() {
    states_.clear();
    done_ = 0;
}
