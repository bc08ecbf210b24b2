#pragma once
// The point walk every fit shares: points 1 .. size of an array without a
// selection, else every set bit of the selection in increasing order (bit 0
// is never a point). Each point is read with getDoubles.
//
// Points are read a block at a time and handed on afterwards, so that
// whatever the caller sums stays in registers instead of being saved
// around every call of the array (neighbourhood fits read a few points
// each, so those calls are much of their time).

#include <algorithm>

#include "data/points/ireal_p_array.h"
#include "runtime/bit_vector.h"

// Calls f(index, xyz) for every point of the walk.
template <class F>
void forEachPoint(const IRealPArray& points, const BitVector* selection, F&& f) {
    constexpr int kBlock = 32;
    int index[kBlock];
    double xyz[kBlock][3];
    auto flush = [&](int count) {
        for (int k = 0; k < count; ++k)
            points.getDoubles(index[k], xyz[k]);
        for (int k = 0; k < count; ++k)
            f(index[k], static_cast<const double*>(xyz[k]));
    };
    if (!selection) {
        const int n = points.size();
        for (int first = 1; first <= n; first += kBlock) {
            const int count = std::min(kBlock, n - first + 1);
            for (int k = 0; k < count; ++k)
                index[k] = first + k;
            flush(count);
        }
        return;
    }
    int count = 0;
    for (int i = selection->nextSet(0); i >= 0; i = selection->nextSet(i)) {
        index[count++] = i;
        if (count == kBlock) {
            flush(count);
            count = 0;
        }
    }
    flush(count);
}
