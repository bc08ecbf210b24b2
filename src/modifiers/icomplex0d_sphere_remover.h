#pragma once
// IComplex0D_SphereRemover: removes from a host point set the points inside
// a sphere about a centre whose radius is a factor times the distance from
// the centre to its nearest point. Made by the interface name
// "IComplex0D_SphereRemover". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class NaxVector;

class IComplex0D_SphereRemover : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_SphereRemover";

    // slot 0: Binds the object answering "IComplex0D" for reading and
    // writing. False when an input is already bound, for null or for an
    // object that is no point set.
    virtual bool setInput(INaxUnknown* object) = 0;
    // slot 1: With dmin the distance from `centre` to the nearest working
    // point farther than the length tolerance (1e-6), excludes every working
    // point closer than factor x dmin to the centre (strictly) and clears it
    // in `selection`; a selection with members restricts the removal (not
    // the search for dmin) to them. False, nothing changed, without input or
    // without a point beyond the tolerance.
    virtual bool remove(const NaxVector& centre, double factor, BitVector* selection) = 0;
};
