#pragma once
// Local undo of a tool: a stack of recorded states with the position of the
// state now in force, stepped through while the tool is open and gone with
// it (nothing reaches the document's history).
//
// LumLocalUndo is the plain INaxUndoable (every operation answers false).
// LumLocalUndoInstance<T> keeps the states, each an owned T, 1-based:
//   - pushState records a new state after discarding every state that undo
//     had stepped back over; the new state is the current one;
//   - undo and redo step one state back or forward and apply it (the tool's
//     applyState puts a state back into its object);
//   - resetToFirst applies state 1 and keeps the states above it for redo.
// A tool records its first state when it binds (the state before any
// edit) and one after every edit, so state 1 is the state at binding and
// canUndo is false until the first edit. Invariant: 0 <= current <= count,
// equal after every push.

#include "frame/query_context.h"
#include "host_api/inax_undoable.h"
#include "runtime/iter_stack.h"

class LumLocalUndo : public virtual INaxUndoable {
public:
    static constexpr const char kClassName[] = "LumLocalUndo";

    // Answers "LumLocalUndo", "INaxUnknown" and "INaxUndoable".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool canUndo() override { return false; }
    bool undo() override { return false; }
    bool canRedo() override { return false; }
    bool redo() override { return false; }
};

template <class T>
class LumLocalUndoInstance : public LumLocalUndo {
public:
    // Room for 21 states (indices 0 to 20), none recorded.
    LumLocalUndoInstance() : states_(20) {}
    LumLocalUndoInstance(const LumLocalUndoInstance&) = delete;
    LumLocalUndoInstance& operator=(const LumLocalUndoInstance&) = delete;
    // Deletes every state, from the last to the first.
    ~LumLocalUndoInstance() override {
        for (int i = states_.count(); i >= 1; --i)
            delete states_[i];
    }

    bool canUndo() override { return current_ > 1; }
    bool canRedo() override { return current_ < states_.count(); }
    bool undo() override {
        if (current_ < 2) return false;
        --current_;
        applyState(states_[current_]);
        return true;
    }
    bool redo() override {
        if (current_ >= states_.count()) return false;
        ++current_;
        applyState(states_[current_]);
        return true;
    }

    // slot 0 of this class: true (a tool may hand its result over here).
    virtual bool commit() { return true; }
    // slot 1: Applies state 1 and makes it current; false when nothing is
    // recorded.
    virtual bool resetToFirst() {
        if (states_.count() <= 0) return false;
        current_ = 1;
        applyState(states_[1]);
        return true;
    }
    // slot 2: Records a new state (the stack owns it from now on) after
    // deleting the states above the current one; answers its slot.
    virtual T** pushState(T* state) {
        while (current_ < states_.count())
            delete states_.pop();
        states_.push(state);
        current_ = states_.count();
        return &states_[current_];
    }
    // slot 3: Puts a recorded state back into the tool's object.
    virtual void applyState(T* state) = 0;

    int stateCount() const { return states_.count(); }
    int currentState() const { return current_; }
    // State i (1-based), null outside 1..count.
    T* state(int i) const { return i >= 1 && i <= states_.count() ? states_[i] : nullptr; }

private:
    IterStack<T*> states_;
    int current_ = 0;
};
