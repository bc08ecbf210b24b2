#pragma once
// Point objects for the tests of the stand-in host's document: a point
// object holding exactly the given positions (doubles), nothing else.

#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/stand_in_points.h"

inline IPtr<StandInPoints> pointsAt(const std::vector<NaxVector>& positions) {
    IPtr<StandInPoints> points(new StandInPoints);
    auto* array = new DoublePArray(static_cast<int>(positions.size()));
    for (const NaxVector& p : positions)
        array->append(p);
    points->setPositions(array);
    return points;
}
