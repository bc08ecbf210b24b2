#pragma once
// IPointSimpleEditor: deletes the selection of a host point object with an
// undo and redo of its own, over the deletion states it went through since
// it was attached (nothing goes to the object's history). Made by the
// interface name "IPointSimpleEditor". Operations in slot order.

#include "frame/nax_object.h"

class IPointSimpleEditor : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointSimpleEditor";

    // slot 0: Binds the object answering "INaxPoints" and keeps its deleted
    // points as the first state. False for null, an object that is no point
    // object, or an editor already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Deletes the selected points: the states after the current one
    // are dropped, the new deletion becomes the current state, and the
    // selection is emptied.
    virtual void deleteSelected() = 0;
    // slot 2: Back to the state before the current one (nothing at the
    // first).
    virtual void undo() = 0;
    // slot 3: On to the state after the current one (nothing at the last).
    virtual void redo() = 0;
    // slot 4: Back to the first state (the object's deleted points at
    // attach).
    virtual void revertAll() = 0;
};
