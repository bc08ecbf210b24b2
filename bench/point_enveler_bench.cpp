// The stand-in host's triangulation of oriented points (the surface behind
// IPointEnveler and INaxEnvelUtil) at 10^6 points: a noisy closed surface
// (a sphere, as a merged scan gives it) on 1 and 8 threads, with the peak
// memory of the process.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/mesh/oriented_surface.h"
#include "peak_memory.h"

namespace {

struct Cloud {
    std::vector<double> xyz, normals;
};

const Cloud& noisySphere() {
    static const Cloud cloud = [] {
        Cloud c;
        const int n = 1000000;
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0.0, 0.0005);
        const double golden = std::acos(-1.0) * (3.0 - std::sqrt(5.0));
        for (int i = 0; i < n; ++i) {
            const double z = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - z * z);
            const double d[3] = {r * std::cos(golden * i), r * std::sin(golden * i), z};
            const double radius = 1.0 + noise(random);
            for (double v : d) {
                c.xyz.push_back(radius * v);
                c.normals.push_back(v);
            }
        }
        return c;
    }();
    return cloud;
}

void BM_TriangulateOrientedPoints(benchmark::State& state) {
    const Cloud& c = noisySphere();
    OrientedSurfaceOptions options;
    options.threads = static_cast<int>(state.range(0));
    std::size_t faces = 0;
    for (auto _ : state) {
        const OrientedSurface s = triangulateOrientedPoints(c.xyz, c.normals, options);
        faces = s.mesh.faceCount();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["points"] = 1e6;
    state.counters["triangles"] = static_cast<double>(faces);
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_TriangulateOrientedPoints)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
