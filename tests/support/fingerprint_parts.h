#pragma once
// The parts the fingerprints (point_fingerprint, scan_fingerprint) share:
// an array's points as double bits (the members of a bit vector are
// support/bit_vector_members.h).

#include <bit>
#include <cstdint>
#include <vector>

#include "data/points/real_p_array.h"

namespace fingerprint_parts {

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
