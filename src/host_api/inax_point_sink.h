#pragma once
// INaxPointSink: a receiver of points handed over one at a time, the
// position first, then (when the sender has colours) the colour, then the
// normal. The merge of the grid data selector writes its merged points
// into one. The receiver is the caller's: whoever passes it says what it
// does with them.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxPointSink : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPointSink";

    // slot 0: A new point (x, y, z).
    virtual void addPoint(const float position[3]) = 0;
    // slot 1: The colour of the point added last (red, green, blue, 0..1).
    virtual void addColor(const float rgb[3]) = 0;
    // slot 2: The normal of the point added last.
    virtual void addNormal(const float normal[3]) = 0;
};
