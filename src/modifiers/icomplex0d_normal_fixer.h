#pragma once
// IComplex0D_NormalFixer: recomputes the normals of a host point set's
// working points (optionally only those of a subset) from neighbourhoods
// grown until they are usable, optionally turning each new normal to agree
// with the one it replaces. Made by the interface name
// "IComplex0D_NormalFixer". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IComplex0D_NormalFixer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_NormalFixer";

    // slot 0: Binds the object answering "IComplex0D". False when an input
    // is already bound, for null, or for an object that is no point set.
    virtual bool setInput(INaxUnknown* object) = 0;
    // slot 1: On: each new normal is the neighbourhood service's own normal
    // of the point instead of the normal of a plane fitted to the
    // neighbourhood. Nothing without input.
    virtual void setUseNbhdNormal(bool on) = 0;
    // slot 2: Only the working points that are members are recomputed (the
    // caller keeps the subset; null: every working point). Nothing without
    // input.
    virtual void setSubset(BitVector* subset) = 0;
    // slot 3: On: progress reports also ask the host whether the user
    // cancelled. Nothing without input.
    virtual void setCheckCancel(bool on) = 0;
    // slot 4: Recomputes the normals with about 10, 20, 40 or 80 neighbours
    // for level 0 (or below), 1, 2, 3 (or above); the angle (radians) is
    // kept as its cosine and not used. False without input, when the point
    // set has no normal array holding every point (nothing written), or when
    // cancelled (the normals written so far stay).
    virtual bool run(int level, double angle, bool keepOrientation) = 0;
};
