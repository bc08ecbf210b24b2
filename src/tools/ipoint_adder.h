#pragma once
// IPointAdder: appends points to a host point object as one undoable step.
// Made by the interface name "IPointAdder". Operations in slot order; the
// commands know some of them by other names (noted below).

#include "frame/nax_object.h"

class INaxUnknown;
class LumColor;
class NaxVector;

class IPointAdder : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointAdder";

    // slot 0: Binds the object answering "INaxPoints" and hands its undo
    // step (which the points added later join) to the object's history at
    // once. False for null, an object that is no point object, or an adder
    // already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Ends the addition: the object's edit is finished and updated,
    // and it is told pointsChanged and selectionChanged. Nothing when not
    // attached.
    virtual void finish() = 0;
    // slot 2: Takes the addition back for good: the step is undone (the
    // points added go) and dropped from the history, so no redo brings them
    // back. Nothing when not attached.
    virtual void cancel() = 0;
    // slot 3: Appends a point with its normal and colour (the colour is kept
    // when the object has colours); answers its index, 0 when not attached.
    // (Also called addPointColored by the commands.)
    virtual int addPoint(const NaxVector& position, const NaxVector& normal,
                         const LumColor& colour) = 0;
    // slot 4: The same in opaque white.
    virtual int addPoint(const NaxVector& position, const NaxVector& normal) = 0;
};
