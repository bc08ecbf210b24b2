#pragma once
// IComplex0D_BoundarySharpener: pulls the points around anchor points onto
// local planes, remembering the moved points' positions so that the move can
// be undone. Made by the interface name "IComplex0D_BoundarySharpener".
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IComplex0D;

class IComplex0D_BoundarySharpener : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_BoundarySharpener";

    // slot 0: Binds the point set (an object answering "IComplex0D"), the
    // anchors and the fixed points (both the caller's). False when an input
    // is already bound or for an object that is no point set.
    virtual bool setInput(IComplex0D* pointSet, BitVector* anchors, BitVector* fixed) = 0;
    // slot 1: Projects the points around the anchors (nothing without input).
    virtual void sharpen() = 0;
    // slot 2: The points the last sharpen moved (an empty set without input).
    virtual const BitVector& movedPoints() = 0;
    // slot 3: Puts the points the last sharpen moved back.
    virtual void restorePositions() = 0;
};
