#pragma once
// IAligner_Input_Points: what an IAligner pairs with, given as a point array
// (made by name, "IAligner_Input_Points": a new input per look-up).
//
// The input indexes its points (a k-d tree) when given them. The index is
// kept by the host for the same points: a new input given the same
// positions (same values, same points left out) reuses it, so callers may
// make a fresh input for every step at the cost of one pass over the
// positions.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IRealPArray;

class IAligner_Input_Points : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IAligner_Input_Points";

    // slot 0: Points 1..n of `positions` less the members of `leftOut`
    // (null: none left out); `normals` (null: none) gives each point's
    // normal when it has at least as many entries and `useNormals` is 1;
    // zero normals count as unknown. A given point is paired with an input
    // point no farther than `tolerance` (a non-positive tolerance pairs at
    // any distance). `flags` must be 0. False for null positions or none
    // left.
    virtual bool setPoints(IRealPArray* positions, IRealPArray* normals, BitVector* leftOut,
                           int useNormals, double tolerance, int flags) = 0;
};
