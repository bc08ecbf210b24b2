/*
 * Grows one axis-aligned box over the points of several objects and derives lengths from it. The
 * point count doubles as the sign that the box holds anything, so both length methods check it
 * before they read the bounds.
 */
#include "host/points/live_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/points/real_p_array.h"
#include "host/points/point_array_access.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"

// A default-made LiveBox has unset bounds, hence the check on the count first.
double LiveBox::largestSide() const {
    if (points == 0) return 0.0;
    double side = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        side = std::max(side, high[axis] - low[axis]);
    return side;
}

double LiveBox::diagonal() const {
    if (points == 0) return 0.0;
    return std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
}

LiveBox liveBoxOf(const std::vector<INaxPoints*>& objects) {
    LiveBox box;
    // Gives an empty result defined bounds; the first point accepted overwrites them.
    for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = 0.0;
        box.high[axis] = 0.0;
    }
    // Block by block: the positions in bulk, the deleted bits a word at a
    // time.
    constexpr int kBlock = 4096;
    std::vector<double> block(3 * kBlock);
    for (INaxPoints* points : objects) {
        if (!points || !points->positions()) continue;
        const point_array_access::PointReader reader(points->positions());
        const BitVector* deleted = points->deletedBits();
        const int n = points->pointCount();
        for (int first = 1; first <= n; first += kBlock) {
            // With 5000 points the blocks are 1..4096 and 4097..5000, the last one holding 904.
            const int count = std::min(kBlock, n - first + 1);
            reader.read(first, count, block.data());
            for (int k = 0; k < count; ++k) {
                const int i = first + k;
                if (deleted && deleted->isSet(i)) continue;
                const double* p = block.data() + 3 * k;
                // One NaN or infinity would spoil the lengths, so the whole point is skipped.
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
                for (int axis = 0; axis < 3; ++axis) {
                    if (box.points == 0 || p[axis] < box.low[axis]) box.low[axis] = p[axis];
                    if (box.points == 0 || p[axis] > box.high[axis]) box.high[axis] = p[axis];
                }
                // Counted after all three axes, so that the first point sets every bound.
                ++box.points;
            }
        }
    }
    return box;
}
