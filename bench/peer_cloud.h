#pragma once
// The cloud the peer comparison runs on (../shared/peers/gen_cloud.cpp),
// made the same way so that the benchmarks here see the same points: with
// n points, 1 % outliers uniform in [-2, 2] x [-2, 2] x [-0.5, 2.5], 60 % of
// the rest on a unit sphere centred at (0, 0, 1.2) and the remainder on the
// 4 x 4 plane z = 0, both with Gaussian noise of sigma 0.002 along the true
// normal; shuffled with the same generator (seed 42 by default), so the
// order carries no structure. Point i is at xyz[3 (i - 1)] (floats, as the
// file holds them). `kind` tells for each point 0 sphere, 1 plane, 2 outlier.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct PeerCloud {
    std::vector<float> xyz;
    std::vector<std::uint8_t> kind;
    static constexpr double kSphereZ = 1.2;
};

inline PeerCloud peerCloud(long n, unsigned seed = 42) {
    const long nOut = n / 100, nSphere = (n - nOut) * 60 / 99, nPlane = n - nOut - nSphere;
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0), noise(0.0, 0.002);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<float> xyz;
    xyz.reserve(3 * static_cast<std::size_t>(n));
    for (long i = 0; i < nSphere; ++i) {
        const double x = g(rng), y = g(rng), z = g(rng), r = std::sqrt(x * x + y * y + z * z);
        const double rr = 1.0 + noise(rng);
        xyz.insert(xyz.end(),
                   {float(x / r * rr), float(y / r * rr), float(PeerCloud::kSphereZ + z / r * rr)});
    }
    for (long i = 0; i < nPlane; ++i)
        xyz.insert(xyz.end(), {float(-2 + 4 * u(rng)), float(-2 + 4 * u(rng)), float(noise(rng))});
    for (long i = 0; i < nOut; ++i)
        xyz.insert(xyz.end(),
                   {float(-2 + 4 * u(rng)), float(-2 + 4 * u(rng)), float(-0.5 + 3 * u(rng))});
    std::vector<long> perm(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        perm[static_cast<std::size_t>(i)] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    PeerCloud cloud;
    cloud.xyz.resize(3 * static_cast<std::size_t>(n));
    cloud.kind.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const long from = perm[static_cast<std::size_t>(i)];
        std::copy_n(xyz.begin() + 3 * from, 3, cloud.xyz.begin() + 3 * i);
        cloud.kind[static_cast<std::size_t>(i)] = from < nSphere            ? 0
                                                  : from < nSphere + nPlane ? 1
                                                                            : 2;
    }
    return cloud;
}
