#pragma once
// IAlignerProjector: the fixed item of a registration that a point-grid
// projector hands out: the sampled valid points of its scan and their
// normals, in the scan's own coordinates, numbered 1..n alike.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IRealPArray;

class IAlignerProjector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IAlignerProjector";

    // slot 0: The positions (borrowed).
    virtual IRealPArray* positions() = 0;
    // slot 1: The normals, one per position: the scan's, or for a scan
    // without normals grid normals of the projector's own; zero where there
    // is none (borrowed).
    virtual IRealPArray* normals() = 0;
};
