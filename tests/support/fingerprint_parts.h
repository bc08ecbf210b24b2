#pragma once
// The parts the fingerprints (point_fingerprint, scan_fingerprint) share:
// the members of a bit vector and an array's points as double bits.

#include <bit>
#include <cstdint>
#include <vector>

#include "data/points/real_p_array.h"
#include "runtime/bit_vector.h"

namespace fingerprint_parts {

// The members in increasing order; empty for null.
inline std::vector<int> membersOf(const BitVector* bits) {
    std::vector<int> out;
    if (!bits) return out;
    bits->forEachMember(0, [&](int i) {
        out.push_back(i);
        return true;
    });
    return out;
}

// x, y, z of points 1..n as double bits, appended.
inline void appendArray(const RealPArray* array, std::vector<uint64_t>& out) {
    const int n = array->size();
    out.reserve(out.size() + 3 * static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        double p[3];
        array->getDoubles(i, p);
        for (double v : p)
            out.push_back(std::bit_cast<uint64_t>(v));
    }
}

}  // namespace fingerprint_parts
