/*
 * Builds surfaces with a known hole and measures points against them. A maker sets the sizes and
 * the centre, then frame sets the axes, then sample sends jittered lattice coordinates through map
 * to fill points, normals, colours and ring. lattice goes the other way, from a point in space to
 * (a, b), and fromCentre and colourAt rest on it. holePoints copies a finished shape into a point
 * object, whose numbering starts at 1.
 */
#include "support/hole_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"

namespace {

using V3 = std::array<double, 3>;

double dot(const V3& a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

V3 unit(V3 v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// An orthonormal frame with the given axis.
void frame(HoleShape& s, const V3& axis) {
    s.axis = unit(axis);
    // The axis must not be parallel to z: the cross product would be zero and unit would divide by
    // zero.
    s.e1 = unit(cross(s.axis, V3{0.0, 0.0, 1.0}));
    s.e2 = cross(s.axis, s.e1);
}

// The lattice out to `extent` (along the surface), less the hole; the ring
// selected; colours a gradient along a and b.
void sample(HoleShape& s, double extent, double noise, unsigned seed) {
    // Set before the loop because colourAt divides by it.
    s.extent = extent;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::normal_distribution<double> gauss(0.0, noise * s.step);
    const int m = static_cast<int>(std::ceil(extent / s.step));
    for (int i = -m; i <= m; ++i)
        for (int j = -m; j <= m; ++j) {
            // The draws come before the test of rho, so another hole radius leaves the remaining
            // points where they were.
            const double a = (i + jitter(random)) * s.step;
            const double b = (j + jitter(random)) * s.step;
            const double offset = noise > 0.0 ? gauss(random) : 0.0;
            const double rho = std::hypot(a, b);
            if (rho < s.holeRadius || rho > extent) continue;
            double p[3], n[3];
            s.map(a, b, p, n);
            // size() is the index of the point about to be added, so this must come before the
            // pushes into xyz.
            if (rho < s.holeRadius + s.ringWidth) s.ring.push_back(s.size());
            for (int k = 0; k < 3; ++k) {
                s.xyz.push_back(p[k] + offset * n[k]);
                s.normals.push_back(n[k]);
            }
            float rgb[3];
            // p is still the point without noise, so the colour follows the true surface.
            s.colourAt(p, rgb);
            s.colours.insert(s.colours.end(), rgb, rgb + 3);
        }
}

}  // namespace

void HoleShape::map(double a, double b, double* p, double* n) const {
    if (kind == Kind::Plane) {
        for (int k = 0; k < 3; ++k) {
            p[k] = centre[k] + a * e1[k] + b * e2[k];
            n[k] = axis[k];
        }
        return;
    }
    const double rho = std::hypot(a, b);
    // The arc length rho becomes the angle from the axis. On the axis the direction (c, s) is
    // arbitrary, since sin(t) is 0 there.
    const double t = rho / radius;
    const double c = rho > 0.0 ? a / rho : 1.0;
    const double s = rho > 0.0 ? b / rho : 0.0;
    for (int k = 0; k < 3; ++k) {
        n[k] = std::cos(t) * axis[k] + std::sin(t) * (c * e1[k] + s * e2[k]);
        p[k] = centre[k] + radius * n[k];
    }
}

void HoleShape::lattice(const double* p, double& a, double& b) const {
    const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    a = dot(e1, d);
    b = dot(e2, d);
    if (kind == Kind::Plane) return;
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Rounding can push the cosine just past 1, where acos would give NaN.
    const double rho = radius * std::acos(std::clamp(dot(axis, d) / l, -1.0, 1.0));
    const double across = std::hypot(a, b);
    if (across > 0.0) {
        // On the sphere a and b are so far the straight distances from the axis, and this
        // stretches them to arc length. With radius 10 and a point 30 degrees off the axis, across
        // is 5 and rho 5.236, so both grow by 1.047.
        a *= rho / across;
        b *= rho / across;
    }
}

double HoleShape::fromCentre(const double* p) const {
    double a = 0.0, b = 0.0;
    lattice(p, a, b);
    return std::hypot(a, b);
}

void HoleShape::colourAt(const double* p, float* rgb) const {
    double a = 0.0, b = 0.0;
    lattice(p, a, b);
    // Within the extent this stays between 0.1 and 0.9, so no colour is cut off at 0 or 1.
    rgb[0] = static_cast<float>(0.5 + 0.4 * a / extent);
    rgb[1] = static_cast<float>(0.5 + 0.4 * b / extent);
    rgb[2] = 0.25f;
}

double HoleShape::offSurface(const double* p) const {
    const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    if (kind == Kind::Plane) return std::abs(dot(axis, d));
    return std::abs(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - radius);
}

void HoleShape::normalAt(const double* p, double* n) const {
    if (kind == Kind::Plane) {
        std::copy(axis.begin(), axis.end(), n);
        return;
    }
    const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k)
        n[k] = d[k] / l;
}

double HoleShape::holeArea() const {
    if (kind == Kind::Plane) return std::numbers::pi * holeRadius * holeRadius;
    // The area of a spherical cap; a hole of 15 degrees gives about 0.214 r squared.
    return 2.0 * std::numbers::pi * radius * radius * (1.0 - std::cos(holeRadius / radius));
}

std::vector<std::array<double, 3>> HoleShape::probes(double spacing) const {
    std::vector<std::array<double, 3>> out;
    const int m = static_cast<int>(std::ceil(holeRadius / spacing));
    for (int i = -m; i <= m; ++i)
        for (int j = -m; j <= m; ++j) {
            const double a = i * spacing, b = j * spacing;
            // Points on the rim are left out, as sample keeps those. A radius of 10 with spacing 5
            // gives m = 2 and 9 probes, because (2, 0) lies exactly on the rim.
            if (std::hypot(a, b) >= holeRadius) continue;
            std::array<double, 3> p;
            double n[3];
            map(a, b, p.data(), n);
            out.push_back(p);
        }
    return out;
}

HoleShape planeWithHole(double h, double noise, unsigned seed) {
    HoleShape s;
    s.kind = HoleShape::Kind::Plane;
    s.step = h;
    s.holeRadius = 10.0 * h;
    s.ringWidth = 4.0 * h;
    s.centre = {3.0, -2.0, 1.5};
    frame(s, {0.3, -0.4, 0.866});
    sample(s, 20.0 * h, noise, seed);
    return s;
}

HoleShape sphereWithHole(double r, double h, unsigned seed) {
    HoleShape s;
    s.kind = HoleShape::Kind::Sphere;
    s.step = h;
    s.radius = r;
    // 15 degrees as a length along the surface, since the hole is measured there: r = 10 gives
    // 2.618.
    s.holeRadius = r * 15.0 * std::numbers::pi / 180.0;
    s.ringWidth = 4.0 * h;
    s.centre = {1.0, 2.0, -1.0};
    frame(s, {0.2, 0.5, 0.8});
    sample(s, r * 40.0 * std::numbers::pi / 180.0, 0.0, seed);
    return s;
}

IPtr<StandInPoints> holePoints(const HoleShape& shape, bool withNormals, bool withColours) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(shape.size());
    for (int i = 0; i < shape.size(); ++i)
        positions->appendDoubles(shape.at(i));
    points->setPositions(positions);
    if (withNormals) {
        auto* normals = new FloatPArray(shape.size());
        for (int i = 0; i < shape.size(); ++i)
            normals->appendDoubles(shape.normals.data() + 3 * i);
        points->setNormals(normals, true);
    }
    if (withColours) {
        points->enableScanLineData(true);
        for (int i = 0; i < shape.size(); ++i)
            positions->putColorFloats(i + 1, shape.colours.data() + 3 * i);
    }
    // The ring counts points from 0, the selection bits from 1.
    for (int i : shape.ring)
        points->selectedBits()->set(i + 1);
    return points;
}
