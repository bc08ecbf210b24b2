#pragma once
// IComplex0D_Offsetter: moves the working points of a host point set by a
// signed distance along a direction smoothed over their neighbourhoods, each
// from its source position (the positions before the edit), so that a new
// distance replaces the last one instead of adding to it. Points without a
// direction stay where they are and are flagged; the caller keeps them or
// excludes them. Made by the interface name "IComplex0D_Offsetter".
//
// Operations in slot order (the writable setInput of IComplex0D_Modifier
// stays the base's).

#include "frame/nax_object.h"

class BitVector;
class IComplex0D;
class RealPArray;

class IComplex0D_Offsetter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_Offsetter";

    // slot 0: Binds the point set. `selection` (kept; may be null): when it
    // has members only they are offset, and applyFlagged edits it.
    // `excluded` (copied; may be null): points whose normals take no part
    // in the smoothing. `source`: the positions to offset from (kept, must
    // outlive the offsetter). False when an input is already bound or the
    // set is null; false, the input kept, without source positions.
    virtual bool setInput(IComplex0D* pointSet, BitVector* selection, const BitVector* excluded,
                          RealPArray* source) = 0;
    // slot 1: Places every working point at its source position plus
    // `distance` times its direction; the same distance as the last one
    // does nothing (true). False without input, source positions or
    // normals, and when the user cancelled (every working point then back
    // at its source position, no flagged points, no distance held).
    virtual bool offset(double distance) = 0;
    // slot 2: Reflects every working point through its source position and
    // negates the distance held. Nothing without input.
    virtual void mirrorOffset() = 0;
    // slot 3: With true the flagged points are live (and selected, when the
    // selection had members); with false they are excluded from the point
    // set (and unselected). Nothing without input.
    virtual void applyFlagged(bool keepFlagged) = 0;
    // slot 4: The number of points the last offset left unmoved for want of
    // a direction; 0 without input.
    virtual int flaggedCount() = 0;
};
