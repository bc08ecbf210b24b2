#pragma once
// IPointGridBoundarySelector: selects boundary loops of a host scan and
// grows or shrinks the selection, with a local undo of the selections it
// made (PointGridBoundarySelector). Made by the interface name
// "IPointGridBoundarySelector". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IPointGridBoundarySelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridBoundarySelector";

    // slot 0: Binds the object's scan; the selector writes into the scan's
    // own selection, which becomes the first local state. False for null,
    // an object that is no scan or has no data, a tool already attached, or
    // when the host makes no selector.
    virtual bool attach(INaxUnknown* object) = 0;
    // slots 1-4: The selector's operations (Grid_BoundarySelector; grow and
    // shrink `count` times, none for count <= 0, and no more once a ring
    // changes nothing), each followed by a new local state. False when not
    // attached, or when the host's progress stopped grow or shrink (the
    // rings done stay).
    virtual bool selectLoops(int kind, bool perRegion) = 0;
    virtual bool toggleLoops(const BitVector* points, bool add) = 0;
    virtual bool grow(int count) = 0;
    virtual bool shrink(int count) = 0;
    // slots 5-9: The local undo of the selections (LumLocalUndoInstance).
    virtual bool undo() = 0;
    virtual bool canUndo() = 0;
    virtual bool redo() = 0;
    virtual bool canRedo() = 0;
    virtual bool resetToFirst() = 0;
};
