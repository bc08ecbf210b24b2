#pragma once
// The members of a bit vector as a list, for comparing with what a test expects.

#include <vector>

#include "runtime/bit_vector.h"

// The members in increasing order.
inline std::vector<int> members(const BitVector& bits) {
    std::vector<int> found;
    bits.forEachMember(0, [&](int i) {
        found.push_back(i);
        return true;
    });
    return found;
}

// The same; none for a null vector.
inline std::vector<int> members(const BitVector* bits) {
    return bits ? members(*bits) : std::vector<int>();
}
