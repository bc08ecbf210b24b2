#pragma once
// IComplex0D_NormalRepairer: four edits of a host point set's normals behind
// one interface: recompute from neighbourhoods (keeping orientation), flip,
// turn towards a direction, orient consistently. Each edit works on the
// working points, or only on those in a subset (null: all). Every edit does
// nothing without input or without a normal array. Made by the interface
// name "IComplex0D_NormalRepairer". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IComplex0D;
class NaxVector;
class RealPArray;

class IComplex0D_NormalRepairer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_NormalRepairer";

    // slot 0: Binds the point set (also the modifier base's writable
    // setInput). False when an input is already bound or for null.
    virtual bool setInput(IComplex0D* input) = 0;
    // slot 1: The normals as they were before the edit began (the caller's
    // copy, which must outlive the edits) and their oriented flag, which is
    // kept and not read.
    virtual void setSavedNormals(RealPArray* normals, bool oriented) = 0;
    // slot 2: Recomputes the normals from about 40 neighbours each, turned
    // to agree with the normals they replace.
    virtual void fixNormals(BitVector* subset) = 0;
    // slot 3: Reverses the normals; nothing when the point set reports no
    // normals.
    virtual void flipNormals(BitVector* subset) = 0;
    // slot 4: Reverses every normal whose dot product with the direction is
    // not positive (a perpendicular one too); then tells the point set its
    // normals changed, as oriented.
    virtual void orientTowards(BitVector* subset, const NaxVector& direction) = 0;
    // slot 5: Puts the saved normals back (of the subset's members, or all),
    // then orients the working points consistently; repeating it gives the
    // same result.
    virtual void orientConsistently(BitVector* subset) = 0;
};
