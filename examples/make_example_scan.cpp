// Writes the example scan: a small scene (a floor, a crate with a ball on it
// and a standing pipe) as two terrestrial scanners would see it, with range
// noise, shaded colours and about 1% stray points, as a binary PLY file.
//
//   make_example_scan [OUTPUT.ply]      (default: scan.ply)
//
// The output is the same on every run: one fixed seed, std::mt19937 (whose
// integer output the C++ standard fixes) and our own uniform and Gaussian
// draws (Box-Muller), never the library's distributions, whose output differs
// between implementations.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "examples/example_arguments.h"
#include "examples/example_draws.h"
#include "host/io/ply_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(double s, Vec a) {
    return {s * a.x, s * a.y, s * a.z};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec normalised(Vec a) {
    return (1.0 / std::sqrt(dot(a, a))) * a;
}

// What a ray hits first.
struct Hit {
    double range = INFINITY;
    Vec normal;
    Vec colour;
};

// The scene, z up, in metres: a 5 m square of floor with 0.25 m tiles, a
// wooden crate, a red ball resting on it and a blue pipe standing beside it.
constexpr double kFloorHalf = 2.5;
constexpr Vec kCrateMin{-0.6, -0.4, 0.0};
constexpr Vec kCrateMax{0.4, 0.4, 0.5};
constexpr Vec kBallCentre{-0.1, 0.0, 0.75};
constexpr double kBallRadius = 0.25;
constexpr double kPipeX = 0.95, kPipeY = 0.55, kPipeRadius = 0.18, kPipeHeight = 0.9;

void hitFloor(Vec o, Vec d, Hit& hit) {
    if (d.z >= 0) return;
    const double t = -o.z / d.z;
    const Vec p = o + t * d;
    if (t >= hit.range || std::fabs(p.x) > kFloorHalf || std::fabs(p.y) > kFloorHalf) return;
    const bool dark =
        (static_cast<int>(std::floor(p.x / 0.25)) + static_cast<int>(std::floor(p.y / 0.25))) % 2 !=
        0;
    const double grey = dark ? 0.42 : 0.62;
    hit = {t, {0, 0, 1}, {grey, grey, grey * 0.95}};
}

void hitCrate(Vec o, Vec d, Hit& hit) {
    double near = 0, far = INFINITY;
    int axis = -1;
    const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const double lo[3] = {kCrateMin.x, kCrateMin.y, kCrateMin.z};
    const double hi[3] = {kCrateMax.x, kCrateMax.y, kCrateMax.z};
    for (int a = 0; a < 3; ++a) {
        if (ds[a] == 0) {
            if (os[a] < lo[a] || os[a] > hi[a]) return;
            continue;
        }
        double t0 = (lo[a] - os[a]) / ds[a], t1 = (hi[a] - os[a]) / ds[a];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > near) {
            near = t0;
            axis = a;
        }
        far = std::min(far, t1);
    }
    if (axis < 0 || near > far || near >= hit.range) return;
    Vec normal;
    (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = ds[axis] > 0 ? -1 : 1;
    hit = {near, normal, {0.62, 0.43, 0.24}};
}

void hitBall(Vec o, Vec d, Hit& hit) {
    const Vec oc = o - kBallCentre;
    const double b = dot(oc, d);
    const double disc = b * b - (dot(oc, oc) - kBallRadius * kBallRadius);
    if (disc < 0) return;
    const double t = -b - std::sqrt(disc);
    if (t <= 0 || t >= hit.range) return;
    hit = {t, normalised(o + t * d - kBallCentre), {0.80, 0.16, 0.12}};
}

void hitPipe(Vec o, Vec d, Hit& hit) {
    const Vec colour{0.16, 0.32, 0.78};
    // The side: (x - px)^2 + (y - py)^2 = r^2 for 0 <= z <= h.
    const double ox = o.x - kPipeX, oy = o.y - kPipeY;
    const double a = d.x * d.x + d.y * d.y;
    const double b = ox * d.x + oy * d.y;
    const double disc = b * b - a * (ox * ox + oy * oy - kPipeRadius * kPipeRadius);
    if (a > 0 && disc >= 0) {
        const double t = (-b - std::sqrt(disc)) / a;
        const Vec p = o + t * d;
        if (t > 0 && t < hit.range && p.z >= 0 && p.z <= kPipeHeight) {
            hit = {t, normalised({p.x - kPipeX, p.y - kPipeY, 0}), colour};
        }
    }
    // The top.
    if (d.z < 0) {
        const double t = (kPipeHeight - o.z) / d.z;
        const Vec p = o + t * d;
        const double rx = p.x - kPipeX, ry = p.y - kPipeY;
        if (t > 0 && t < hit.range && rx * rx + ry * ry <= kPipeRadius * kPipeRadius) {
            hit = {t, {0, 0, 1}, colour};
        }
    }
}

struct Scanner {
    Vec position;
    double headingStart, headingEnd;  // radians, around z
    double pitchStart, pitchEnd;      // radians, up from horizontal
    int columns, rows;
};

constexpr double kDegree = kPi / 180.0;

// Shading of a surface colour as a scanner's camera sees it.
Vec shade(const Hit& hit, Draws& draws) {
    const Vec light = normalised({0.3, -0.5, 0.8});
    const double lambert = std::max(0.0, dot(hit.normal, light));
    const double brightness = 0.35 + 0.65 * lambert;
    const double grain = 1.0 + 0.04 * draws.gaussian();
    return (brightness * grain) * hit.colour;
}

void scan(const Scanner& s, Draws& draws, ScanCloud& cloud) {
    for (int row = 0; row < s.rows; ++row) {
        const double pitch = s.pitchStart + (s.pitchEnd - s.pitchStart) * row / (s.rows - 1);
        for (int column = 0; column < s.columns; ++column) {
            const double heading =
                s.headingStart + (s.headingEnd - s.headingStart) * column / (s.columns - 1);
            const Vec d{std::cos(pitch) * std::cos(heading), std::cos(pitch) * std::sin(heading),
                        std::sin(pitch)};
            Hit hit;
            hitFloor(s.position, d, hit);
            hitCrate(s.position, d, hit);
            hitBall(s.position, d, hit);
            hitPipe(s.position, d, hit);
            if (!std::isfinite(hit.range)) continue;
            double range;
            Vec colour;
            if (draws.uniform() < 0.01) {
                // A stray return: somewhere along the beam, grey-ish.
                range = hit.range * (0.15 + 1.1 * draws.uniform());
                const double grey = 0.2 + 0.6 * draws.uniform();
                colour = {grey, grey, grey};
            } else {
                // Range noise grows with the range: 1 mm plus 0.5 mm per metre.
                range = hit.range + (0.001 + 0.0005 * hit.range) * draws.gaussian();
                colour = shade(hit, draws);
            }
            const Vec p = s.position + range * d;
            cloud.positions.insert(cloud.positions.end(), {p.x, p.y, p.z});
            for (double c : {colour.x, colour.y, colour.z}) {
                cloud.colours.push_back(static_cast<float>(std::min(1.0, std::max(0.0, c))));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string output = "scan.ply";
    const int status =
        example_arguments::parse(argc, argv, "make_example_scan",
                                 "usage: make_example_scan [OUTPUT.ply]\n"
                                 "Writes the example scan (301,730 points; default scan.ply).\n",
                                 output, {});
    if (status >= 0) return status;

    // Two stations on opposite sides, looking at the crate.
    const Scanner stations[] = {
        {{3.2, -2.2, 1.6}, 118 * kDegree, 172 * kDegree, -42 * kDegree, -5 * kDegree, 580, 330},
        {{-2.6, 2.4, 1.3}, -70 * kDegree, -16 * kDegree, -40 * kDegree, -4 * kDegree, 580, 330},
    };
    Draws draws(20111027u);
    ScanCloud cloud;
    for (const Scanner& s : stations)
        scan(s, draws, cloud);
    cloud.colourType = ScanColourType::UChar;

    PlyWriteOptions options;
    options.floatPositions = true;  // a scanner's precision; halves the file
    std::string error;
    if (!writePly(output, cloud, options, error)) {
        std::fprintf(stderr, "make_example_scan: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu points\n", output.c_str(), cloud.size());
    return 0;
}
