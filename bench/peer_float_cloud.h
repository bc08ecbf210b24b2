#pragma once
// The peers' cloud of n points (bench/peer_cloud.h) as a float point array,
// made once per size and kept for the process. The caller installs its host
// first, so that the arrays go before the host's memory manager at exit.

#include <cstddef>
#include <map>
#include <memory>

#include "bench/peer_cloud.h"
#include "data/points/typed_p_arrays.h"

inline FloatPArray& peerFloatCloud(int n) {
    static std::map<int, std::unique_ptr<FloatPArray>> clouds;
    std::unique_ptr<FloatPArray>& points = clouds[n];
    if (points) return *points;
    const PeerCloud made = peerCloud(n);
    points = std::make_unique<FloatPArray>(n);
    for (int i = 0; i < n; ++i)
        points->appendFloats(made.xyz.data() + 3 * static_cast<std::size_t>(i));
    return *points;
}
