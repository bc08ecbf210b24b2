#pragma once
// INaxUndoable: the host's interface of an object that steps back and forth
// through edits of its own (a tool's local undo while it is open),
// independently of the document's history. Operations in slot order.

#include "frame/nax_object.h"

class INaxUndoable : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxUndoable";

    // slot 0: Whether an earlier state can be put back.
    virtual bool canUndo() = 0;
    // slot 1: Puts the previous state back; false when there is none.
    virtual bool undo() = 0;
    // slot 2: Whether a state that undo stepped back over can come again.
    virtual bool canRedo() = 0;
    // slot 3: Puts the next state back; false when there is none.
    virtual bool redo() = 0;
};
