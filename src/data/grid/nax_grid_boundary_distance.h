#pragma once
// NaxGridBoundaryDistance: how far, in grid steps, each valid point of a
// scan lies from the boundary of the valid region, a grid attribute over 0
// to 1. Boundary points hold the smallest non-zero level; each step inwards
// (breadth-first over the four grid neighbours among valid points) adds 0.1
// to the neighbour's quantised value, so points ten or more steps inside
// hold 1.0. Points the walk never reaches (those outside the valid region)
// keep 0.

#include <functional>

#include "data/grid/nax_grid_attribute.h"

class NaxGridBoundaryDistance : public NaxGridAttribute {
public:
    explicit NaxGridBoundaryDistance(IScan* scan);

    // Fills the attribute. False, with nothing changed, without a scan or
    // without the host grid utility ("INaxGridUtil"). `stop` (when given) is
    // asked every few ten thousand points reached: once it answers true the
    // walk ends and false is answered, the values then partly filled.
    bool compute(const std::function<bool()>& stop = {});
};
