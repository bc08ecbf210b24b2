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
    // slot 1: The normals, one per position; zero where the scan has no
    // normal (borrowed).
    virtual IRealPArray* normals() = 0;
};
