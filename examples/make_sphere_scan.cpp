// Writes a scanned-looking sphere: points spread evenly over a sphere of
// radius 1 around the origin, each moved by Gaussian noise (the same sigma
// on every axis), as a binary PLY file, optionally with the sphere's true
// normals (outward), or with those normals flipped at random.
//
//   make_sphere_scan OUTPUT.ply [--points N] [--noise SIGMA] [--seed S]
//                    [--normals none|true|flipped]
//
// Defaults: 30000 points, sigma 0.002 (0.2 % of the radius), seed 1, no
// normals. The output is the same on every run for the same options.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "examples/example_arguments.h"
#include "examples/example_draws.h"
#include "host/io/ply_format.h"

int main(int argc, char** argv) {
    std::string output;
    long long points = 30000;
    double noise = 0.002;
    long long seed = 1;
    std::string normals = "none";
    const int status = example_arguments::parse(
        argc, argv, "make_sphere_scan",
        "usage: make_sphere_scan OUTPUT.ply [--points N] [--noise SIGMA] [--seed S]\n"
        "                        [--normals none|true|flipped]\n",
        output,
        {{"--points", example_arguments::wholeNumber(points, 1, 100000000)},
         {"--noise", example_arguments::realNumber(noise, 0.0, "of at least 0")},
         {"--seed", example_arguments::wholeNumber(seed, 0, 4294967295LL)},
         {"--normals", example_arguments::oneOf(normals, {"none", "true", "flipped"})}});
    if (status >= 0) return status;
    if (output.empty()) {
        std::fprintf(stderr,
                     "make_sphere_scan: no OUTPUT.ply given (make_sphere_scan --help shows the "
                     "usage)\n");
        return 2;
    }

    Draws draws(static_cast<std::uint32_t>(seed));
    ScanCloud cloud;
    cloud.positions.reserve(3 * static_cast<size_t>(points));
    for (long k = 0; k < points; ++k) {
        // A direction evenly spread over the sphere: a normalised Gaussian
        // vector.
        double d[3];
        double length = 0.0;
        while (length < 1e-9) {
            for (double& c : d)
                c = draws.gaussian();
            length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        }
        const double sign = normals == "flipped" && draws.uniform() < 0.5 ? -1.0 : 1.0;
        for (double& c : d) {
            c /= length;
            cloud.positions.push_back(c + noise * draws.gaussian());
        }
        if (normals != "none")
            cloud.normals.insert(cloud.normals.end(), {sign * d[0], sign * d[1], sign * d[2]});
    }

    PlyWriteOptions options;
    std::string error;
    if (!writePly(output, cloud, options, error)) {
        std::fprintf(stderr, "make_sphere_scan: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu points\n", output.c_str(), cloud.size());
    return 0;
}
