#pragma once
// The point walk every fit shares: points 1 .. size of an array without a
// selection, else every set bit of the selection in increasing order (bit 0
// is never a point). Each point is read with getDoubles.

#include "data/points/ireal_p_array.h"
#include "runtime/bit_vector.h"

// Calls f(index, xyz) for every point of the walk.
template <class F>
void forEachPoint(const IRealPArray& points, const BitVector* selection, F&& f) {
    double p[3];
    if (!selection) {
        const int n = points.size();
        for (int i = 1; i <= n; ++i) {
            points.getDoubles(i, p);
            f(i, p);
        }
        return;
    }
    for (int i = selection->nextSet(0); i >= 0; i = selection->nextSet(i)) {
        points.getDoubles(i, p);
        f(i, p);
    }
}
