/*
 * Lists usable point numbers in ascending order, walking either the selection's set bits or the
 * whole range.
 */
#include "host/points/live_points.h"

#include "runtime/bit_vector.h"

std::vector<int> livePointIds(int n, const BitVector* exclusion, const BitVector* selection) {
    std::vector<int> ids;
    if (n <= 0) return ids;
    if (selection) {
        // A negative answer ends the walk, as does a member beyond n.
        for (int id = selection->nextSet(0); id >= 0 && id <= n; id = selection->nextSet(id)) {
            if (!exclusion || !exclusion->isSet(id)) ids.push_back(id);
        }
        return ids;
    }
    ids.reserve(static_cast<std::size_t>(n));
    for (int id = 1; id <= n; ++id) {
        if (!exclusion || !exclusion->isSet(id)) ids.push_back(id);
    }
    return ids;
}
