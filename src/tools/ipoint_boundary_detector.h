#pragma once
// IPointBoundaryDetector: selects the border points of a host point object
// through the algorithm "IComplex0D_BoundaryDetector" (detection, picking
// with a painted region, growing), keeping every selection it made as a
// state of its own that undo and redo step through while it lives (the
// object's history gets nothing). Made by the interface name
// "IPointBoundaryDetector". Operations in slot order.

#include "frame/nax_object.h"

class IPointBoundaryDetector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointBoundaryDetector";

    // slot 0: Binds the object answering "INaxPoints", makes the algorithm
    // over its point set and selection and records the selection as state 1.
    // False when already attached or the object is no point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: The selection := the boundary points (checkCancel non-zero:
    // the user may cancel); a new state when it changed. False when not
    // attached, cancelled or unchanged.
    virtual bool detect(int checkCancel) = 0;
    // slot 2: Adds the boundary reached from a painted region (or, in its
    // kRemove mode, removes the region's points); a new state when it
    // changed. False when not attached or unchanged.
    virtual bool pick(INaxUnknown* region) = 0;
    // slot 3: Puts the selection at attach back (no new state).
    virtual void restoreSelection() = 0;
    // slot 4: Adds the neighbours of the selected points; a new state when
    // it changed. False when not attached or unchanged. The argument is
    // passed on and not used.
    virtual bool grow(int unused) = 0;
    // slots 5..8: Steps back or forward through the states (the selection
    // becomes that state; the object is not told). The two queries answer
    // false, whatever the states.
    virtual bool undo() = 0;
    virtual bool canUndo() = 0;
    virtual bool redo() = 0;
    virtual bool canRedo() = 0;
};
