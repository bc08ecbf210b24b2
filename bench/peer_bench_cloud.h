#pragma once
// The peers' cloud (peer_cloud.h) of n points in a float array, made once
// per size and kept for the program's life, with the kind of each point.
// The host goes up first, so that the arrays go before its memory manager at
// exit.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/bench_host.h"
#include "bench/peer_cloud.h"
#include "data/points/typed_p_arrays.h"

struct BenchCloud {
    std::unique_ptr<FloatPArray> points;
    std::vector<std::uint8_t> kind;
};

inline BenchCloud& benchCloud(int n) {
    installBenchHost();
    static std::map<int, BenchCloud> clouds;
    BenchCloud& cloud = clouds[n];
    if (cloud.points) return cloud;
    PeerCloud made = peerCloud(n);
    cloud.points = std::make_unique<FloatPArray>(n);
    for (int i = 0; i < n; ++i)
        cloud.points->appendFloats(made.xyz.data() + 3 * static_cast<std::size_t>(i));
    cloud.kind = std::move(made.kind);
    return cloud;
}
