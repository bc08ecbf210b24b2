#include "host/points/live_box.h"

#include <algorithm>
#include <cmath>

#include "data/points/real_p_array.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"

double LiveBox::largestSide() const {
    if (points == 0) return 0.0;
    double side = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        side = std::max(side, high[axis] - low[axis]);
    return side;
}

LiveBox liveBoxOf(const std::vector<INaxPoints*>& objects) {
    LiveBox box;
    for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = 0.0;
        box.high[axis] = 0.0;
    }
    for (INaxPoints* points : objects) {
        if (!points || !points->positions()) continue;
        RealPArray* positions = points->positions();
        const BitVector* deleted = points->deletedBits();
        const int n = points->pointCount();
        for (int i = 1; i <= n; ++i) {
            if (deleted && deleted->isSet(i)) continue;
            double p[3];
            if (!positions->getDoubles(i, p)) continue;
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
            for (int axis = 0; axis < 3; ++axis) {
                if (box.points == 0 || p[axis] < box.low[axis]) box.low[axis] = p[axis];
                if (box.points == 0 || p[axis] > box.high[axis]) box.high[axis] = p[axis];
            }
            ++box.points;
        }
    }
    return box;
}
