/*
 * Samples shapes whose true normals are known from their formulas, and measures angles between
 * directions. Most makers work out a point and its unit normal and leave it to push to add the
 * noise; scannedSphere moves the coordinates independently instead. The stored normals stay those
 * of the shape without noise. Points and normals run in parallel, three values per point, so both
 * must grow together.
 */
#include "support/normal_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "data/points/typed_p_arrays.h"
#include "examples/example_draws.h"

namespace {

void push(NormalShape& s, double x, double y, double z, double nx, double ny, double nz,
          double offset) {
    s.xyz.insert(s.xyz.end(), {x + offset * nx, y + offset * ny, z + offset * nz});
    s.normals.insert(s.normals.end(), {nx, ny, nz});
}

}  // namespace

void NormalShape::add(const NormalShape& other, double dx, double dy, double dz) {
    // The other shape must not be this one: its size is read again on each pass while xyz grows.
    for (int i = 0; i < other.size(); ++i) {
        const double* p = other.at(i);
        xyz.insert(xyz.end(), {p[0] + dx, p[1] + dy, p[2] + dz});
    }
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
}

// An order such as (1, 0, 2) mirrors the shape, and the normals still point outward because they
// are mirrored with it.
NormalShape NormalShape::permuted(int a, int b, int c) const {
    NormalShape out;
    for (int i = 0; i < size(); ++i) {
        const double* p = at(i);
        const double* n = normal(i);
        out.xyz.insert(out.xyz.end(), {p[a], p[b], p[c]});
        out.normals.insert(out.normals.end(), {n[a], n[b], n[c]});
    }
    return out;
}

NormalShape coneShape(int n, double halfAngle, double z0, double z1, double noise, unsigned seed) {
    NormalShape s;
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, noise * z1 * std::tan(halfAngle));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double t = std::tan(halfAngle);
    const double c = std::cos(halfAngle), sn = std::sin(halfAngle);
    for (int i = 0; i < n; ++i) {
        // Heights drawn so that the density over the surface is even.
        const double u = unit(random);
        // The cone's area up to a height grows with the height squared, so the square is what is
        // drawn evenly. Between 1 and 3, u = 0.5 gives 2.236 rather than 2.
        const double z = std::sqrt(z0 * z0 + u * (z1 * z1 - z0 * z0));
        const double phi = 2.0 * std::numbers::pi * unit(random);
        // At right angles to the slope (sn, c), and tilted down because the cone widens upward.
        const double nx = c * std::cos(phi), ny = c * std::sin(phi), nz = -sn;
        push(s, z * t * std::cos(phi), z * t * std::sin(phi), z, nx, ny, nz,
             noise > 0 ? gauss(random) : 0.0);
    }
    return s;
}

NormalShape sphereShape(int n, double r, double cx, double cy, double cz, double noise,
                        unsigned seed) {
    NormalShape s;
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, noise * r);
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        // Bands of equal height on a sphere have equal area, so even steps in z spread the points
        // evenly. For n = 4 they are 0.75, 0.25, -0.25 and -0.75; the half step keeps points off
        // the poles.
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double w = std::sqrt(1.0 - z * z);
        const double nx = w * std::cos(golden * i), ny = w * std::sin(golden * i);
        push(s, cx + r * nx, cy + r * ny, cz + r * z, nx, ny, z, noise > 0 ? gauss(random) : 0.0);
    }
    return s;
}

NormalShape scannedSphere(int n, double noise, unsigned seed) {
    Draws draws(seed);
    NormalShape s;
    for (int k = 0; k < n; ++k) {
        double d[3];
        double length = 0.0;
        // Three Gaussian draws have no preferred direction; a vector too short to be normalised is
        // drawn again.
        while (length < 1e-9) {
            for (double& c : d)
                c = draws.gaussian();
            length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        }
        for (double& c : d) {
            c /= length;
            // Drawn even when noise is 0, so the directions for a seed are the same at any noise.
            s.xyz.push_back(c + noise * draws.gaussian());
        }
        s.normals.insert(s.normals.end(), d, d + 3);
    }
    return s;
}

NormalShape cylinderShape(int n, double r, double h, double noise, unsigned seed) {
    NormalShape s;
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, noise * r);
    // Rings of equal spacing along and around.
    const double spacing = std::sqrt(2.0 * std::numbers::pi * r * h / n);
    // Rounding to whole rings makes the count approximate: n = 100, r = 1, h = 2 gives a spacing
    // of 0.354, 18 points around and 6 rings, 108 in all.
    const int around =
        std::max(3, static_cast<int>(std::lround(2.0 * std::numbers::pi * r / spacing)));
    const int along = std::max(1, static_cast<int>(std::lround(h / spacing)));
    for (int k = 0; k < along; ++k) {
        const double z = (k + 0.5) * h / along;
        for (int j = 0; j < around; ++j) {
            // Odd rings are turned by half a step, so their points sit between those of the
            // neighbouring rings.
            const double phi = 2.0 * std::numbers::pi * (j + 0.5 * (k % 2)) / around;
            const double nx = std::cos(phi), ny = std::sin(phi);
            push(s, r * nx, r * ny, z, nx, ny, 0.0, noise > 0 ? gauss(random) : 0.0);
        }
    }
    return s;
}

NormalShape planeShape(int n, double side, double noise, unsigned seed) {
    NormalShape s;
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, noise * side);
    std::uniform_real_distribution<double> jitter(-0.25, 0.25);
    // The count becomes a square, so n = 10 gives 9 points. The jitter of a quarter step keeps
    // each point in its own cell before noise.
    const int m = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
    const double step = side / m;
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b)
            push(s, (a + 0.5 + jitter(random)) * step, (b + 0.5 + jitter(random)) * step, 0.0, 0.0,
                 0.0, 1.0, noise > 0 ? gauss(random) : 0.0);
    return s;
}

FloatPArray* pointArrayOf(const NormalShape& shape) {
    auto* points = new FloatPArray(shape.size());
    for (int i = 0; i < shape.size(); ++i)
        points->appendDoubles(shape.at(i));
    return points;
}

double orientedAngle(const double* a, const double* b) {
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // Written as a negation so that a NaN length ends here too.
    if (!(la > 0.0) || !(lb > 0.0)) return 180.0;  // no direction: as far as can be
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

double unorientedAngle(const double* a, const double* b) {
    const bool zero =
        (a[0] == 0 && a[1] == 0 && a[2] == 0) || (b[0] == 0 && b[1] == 0 && b[2] == 0);
    // Needed before the call below: orientedAngle answers 180 for a zero vector, which the fold
    // would turn into 0, a perfect match.
    if (zero) return 90.0;
    const double angle = orientedAngle(a, b);
    // Opposite directions count as the same line, so 170 becomes 10.
    return std::min(angle, 180.0 - angle);
}
