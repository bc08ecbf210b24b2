#pragma once
// IPointSpacingFinder: the host's estimate of the spacing of a point object
// (looked up by name, a new finder per look-up): the mean distance from a
// point to its nearest neighbour, over a sample of the live points.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxPoints;

class IPointSpacingFinder : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointSpacingFinder";

    // slot 0: The points to measure (borrowed for the finder's life).
    virtual void setPoints(INaxPoints* points) = 0;
    // slot 1: The estimate; commands pass 1 for `mode`. 0 when there are
    // fewer than two live points.
    virtual double spacing(int mode) = 0;
};
