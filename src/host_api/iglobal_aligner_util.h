#pragma once
// IGlobalAlignerUtil: makes global aligners and applies their result
// (the service "IGlobalAlignerUtil").
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGlobalAligner;

class IGlobalAlignerUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGlobalAlignerUtil";

    // slot 0: A new aligner; the answer holds one reference, the caller's.
    // `scale` multiplies the pairing distances (1 as given).
    virtual IGlobalAligner* createAligner(double scale) = 0;
    // slot 1: Moves every scan's data by its correction: points, normals
    // and scanner frame (in the scan's own coordinates: placement^-1 x
    // correction x placement), each recorded in the scan's undo history
    // when it keeps one. The placements stay. False for null or an
    // aligner that did not run.
    virtual bool complete(IGlobalAligner* aligner) = 0;
};
