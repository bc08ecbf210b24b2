#pragma once
// IPointNormalRepairer: interactive repairs of a host point object's
// normals (the algorithm "IComplex0D_NormalRepairer", made by name for each
// repair): recompute, flip, turn towards a direction, orient consistently,
// remove. attach records the normals as they were in the object's history
// (one undo step covering every repair); each repair keeps a snapshot of its
// own so that undo and redo step over the last repair without touching the
// host history. Made by the interface name "IPointNormalRepairer".
// Operations in slot order; the commands know some of them by other names
// (noted below).
//
// A repair with `selectedOnly` works on the object's selected points,
// otherwise on every live point.

#include "frame/nax_object.h"

class IPointNormalRepairer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointNormalRepairer";

    // slot 0: Binds the object answering "INaxPoints" and hands a snapshot
    // of its normals (and their oriented flag) to its history at once. False
    // for null, an object that is no point object, or a tool already
    // attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Recomputes the normals from their neighbourhoods (about 40
    // neighbours), each turned to agree with the normal it replaces. (Also
    // called recompute by the commands.)
    virtual void recomputeNormals(bool selectedOnly) = 0;
    // slot 2: Reverses the normals; nothing when the object has none. (Also
    // called flip by the commands.)
    virtual void flipNormals(bool selectedOnly) = 0;
    // slot 3: Reverses every normal whose dot product with the direction
    // (three doubles) is not positive, so each points into the direction's
    // half-space; a normal perpendicular to it is reversed too. (Also
    // called orientToView by the commands.)
    virtual void orientTowards(bool selectedOnly, const double* direction) = 0;
    // slot 4: Brings back the normals as they were before this repair, then
    // orients them consistently (so repeating it gives the same result).
    // (Also called autoOrient by the commands.)
    virtual void orientConsistently(bool selectedOnly) = 0;
    // slot 5: Removes the object's normals. (Also called remove by the
    // commands.)
    virtual void removeNormals() = 0;
    // slot 6: Takes back the last repair; nothing without one, or when it
    // was already taken back.
    virtual void undo() = 0;
    // slot 7: Repeats the repair that undo took back; nothing otherwise.
    virtual void redo() = 0;
    // slot 8: Does nothing: the step recorded at attach stays in the
    // object's history. (Also called commit by the commands.)
    virtual void commit() = 0;
    // slot 9: Brings the normals back to their state at attach and removes
    // the step recorded there from the history; nothing when not attached.
    // (Also called restore by the commands.)
    virtual void cancel() = 0;
};
