#pragma once
// IOctaplex: a table of nearly evenly spread unit directions, the vertices
// of an octahedron whose triangles are split into four, level - 1 times,
// each new vertex pushed onto the unit sphere. Operations in slot order.

#include "frame/nax_object.h"

class RealPArray;

class IOctaplex : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IOctaplex";

    // slot 0: Builds the table of a level (1 the octahedron's 6 axis
    // directions, then 4^level + 2 directions) into `output`, which is
    // cleared first: the directions as float points sorted by z, then y,
    // then x. False, taking nothing, for a null output, a level outside
    // 1 .. 14, or when a table was built before.
    virtual bool build(int level, RealPArray* output) = 0;
    // slot 1: the array given to a successful build (null before).
    virtual RealPArray* output() const = 0;
};
