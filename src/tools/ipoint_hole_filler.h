#pragma once
// IPointHoleFiller: fills holes in a host point object one at a time. The
// user selects the points around a hole; fill fits a surface patch over
// them, adds the sampled patch points to the object (as a new point group
// "Filled Hole N", selected), and keeps every fill in a small undo list of
// the tool's own, so that fills can be undone and redone while the tool is
// open. attach hands the object's history one undo step that covers every
// point the fills add. Made by the interface name "IPointHoleFiller".
// Operations in slot order; the commands know some of them by other names
// (noted below).

#include "frame/nax_object.h"

class IPointHoleFiller : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointHoleFiller";

    // slot 0: Binds the object answering "INaxPoints": keeps its selection,
    // starts an empty list of fills and hands its history the step that will
    // hold the added points. False for null, an object that is no point
    // object, or a tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Fits the patch of the current hole again with these control
    // counts (u, v), degrees (u, v) and tolerance; nothing before the first
    // fill. (Also called setParameters by the commands.)
    virtual void refitSurface(int uCount, int vCount, int uDegree, int vDegree,
                              double tolerance) = 0;
    // slot 2: Puts the object back as it was at attach: the added points
    // removed (the step taken out of its history), the selection of attach
    // restored; lets go of the filling algorithm and tells the object its
    // points and selection changed. True. (Also called reset.)
    virtual bool cancel() = 0;
    // slot 3: Keeps the fills (they stay in the object and in its history);
    // lets go of the filling algorithm and tells the object its points and
    // selection changed. True. (Also called commit.)
    virtual bool finish() = 0;
    // slot 4: Takes back the newest fill still applied; nothing when none
    // is left. Tells the object of the change when there was one. True.
    // (Also called undoFill.)
    virtual bool undo() = 0;
    // slot 5: Applies again the fill undo took back last; nothing at the end
    // of the list. True. (Also called redoFill.)
    virtual bool redo() = 0;
    // slot 6: Fills the hole bounded by the object's selected points as one
    // new step of the list (the undone steps are dropped), reporting
    // progress through the object's progress part. False when no point is
    // selected, nothing is attached or the user cancelled.
    virtual bool fill() = 0;
};
