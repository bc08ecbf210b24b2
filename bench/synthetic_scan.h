#pragma once
// A synthetic scan for the benchmarks of point-cloud code: 80 % a noisy
// height field of 100 x 100 units swept in scan lines (jittered), 20 % a
// sphere of radius 10 standing on it swept in rings; noise 0.01. Consecutive
// points are neighbours, as in a real scan. Point i is at xyz[3 (i - 1)];
// the same n always gives the same points.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<double> syntheticScan(int n) {
    std::vector<double> xyz;
    xyz.reserve(3 * static_cast<std::size_t>(n));
    std::mt19937_64 random(static_cast<std::uint64_t>(n));
    std::normal_distribution<double> noise(0.0, 0.01);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    const int fieldPoints = n / 5 * 4;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(fieldPoints))));
    const double step = 100.0 / side;
    for (int i = 0; i < fieldPoints; ++i) {
        const double x = (i % side + 0.5 + jitter(random)) * step;
        const double y = (i / side + 0.5 + jitter(random)) * step;
        const double z = 2.0 * std::sin(x / 7.0) * std::cos(y / 5.0) + noise(random);
        xyz.insert(xyz.end(), {x, y, z});
    }
    const int spherePoints = n - fieldPoints;
    const int rings = static_cast<int>(std::sqrt(spherePoints / 2.0)) + 1;
    for (int i = 0; i < spherePoints; ++i) {
        // Rings of constant height, equal area each: a uniform sweep.
        const double t = (i + 0.5) / spherePoints;
        const double ring = std::floor(t * rings);
        const double z = -1.0 + 2.0 * (ring + 0.5 + jitter(random)) / rings;
        const double phi = 2.0 * M_PI * (t * rings - ring) + 0.01 * jitter(random);
        const double s = std::sqrt(std::max(0.0, 1.0 - z * z));
        const double r = 10.0 + noise(random);
        xyz.insert(xyz.end(),
                   {50.0 + r * s * std::cos(phi), 50.0 + r * s * std::sin(phi), 12.0 + r * z});
    }
    return xyz;
}
