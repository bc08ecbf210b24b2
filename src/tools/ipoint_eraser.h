#pragma once
// IPointEraser: deletes points of a host point object (the selected ones,
// or those outside the selection) in one undoable step, and compacts the
// object when much of it is deleted. Made by the interface name
// "IPointEraser". Operations in slot order; the commands know some of them
// by other names (noted below).

#include "frame/nax_object.h"

class BitVector;
class INaxPoints;

class IPointEraser : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointEraser";

    // slot 0: Binds the point object. False for null or an eraser already
    // attached.
    virtual bool attach(INaxPoints* points) = 0;
    // slot 1: Whether erase records an undo step in the object's history;
    // answers the value set. (Also called setHistory by the commands.)
    virtual bool setRecordHistory(bool record) = 0;
    // slot 2: Deletes the live points (1..n less the excluded ones) that are
    // in `subset`, or with `invert` those that are not in it; without a
    // subset the object's selection decides. (Also called erase
    // (keepSelection, mask) by the commands: keep the selection = invert.)
    //
    // When the points deleted then (those deleted before included) are more
    // than a quarter of n, the step records every part of the object and
    // the object is compacted afterwards; otherwise it records the bit
    // vectors only. The selection: with a subset it keeps only the members
    // of the subset (invert) or loses them (no invert); without one it is
    // emptied; deleted points never stay selected. Nothing without an
    // attached object.
    virtual void erase(bool invert, BitVector* subset) = 0;
};
