#pragma once
// IComplex0D_BoundaryDetector: marks the points on the border of a scanned
// surface (the ends of scan lines and of their gaps for line scans; points
// with a wide empty sector around them in their tangent plane otherwise),
// lets the user pick boundary points with a host selection region, grows a
// selection by one neighbourhood and puts the selection back. Every result
// goes into the caller's selection, handed over with the point set. Made by
// the interface name "IComplex0D_BoundaryDetector".
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IComplex0D;

class IComplex0D_BoundaryDetector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_BoundaryDetector";

    // slot 0: Binds the point set (an object answering "IComplex0D") and
    // the caller's selection, which receives every result; a copy of the
    // selection is kept for restoreSelection. False when an input is
    // already bound or for an object that is no point set.
    virtual bool setInput(IComplex0D* pointSet, BitVector* selection) = 0;
    // slot 1: The caller's selection := the boundary points of the live
    // points (out, when given, receives a copy). False without input or when
    // cancelled (the selection is then as it was).
    virtual bool detect(BitVector* out, bool checkCancel) = 0;
    // slot 2: From the live points a host selection region covers: in its
    // kRemove mode they leave the selection; otherwise the boundary reached
    // from them (along neighbouring boundary points) joins it.
    virtual void pickBoundary(INaxUnknown* region) = 0;
    // slot 3: The caller's selection := the copy taken at setInput.
    virtual void restoreSelection() = 0;
    // slot 4: Whether the last detect or pickBoundary changed the selection.
    virtual bool isChanged() = 0;
    // slot 5: Adds the neighbours of the selected points (with nearestOnly
    // above 0 only the 6 nearest of each); true when the selection changed.
    // The first argument is not used.
    virtual bool growSelection(int unused, int nearestOnly) = 0;
};
