/*
 * Casts rays against a small analytic scene and writes the resulting scans as text. sceneScan
 * places a scanner with sceneScanner, aims it at sceneCentre, asks firstHit for the distance along
 * each ray, then adds noise and the pose error. Positions and cell numbers are appended together,
 * so entry i of the cells belongs to the i-th position triple; writeScenePtx relies on this to put
 * each point back on its grid line. sceneDistance measures against the same constants as firstHit,
 * so a change of shape must reach both.
 */
#include "support/scene_scans.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

constexpr double kFloorHalf = 3.0;
const NaxVector kSphereCentre(0, 0, 0.5);
constexpr double kSphereRadius = 0.5;
const NaxVector kBoxLow(0.8, -0.3, 0.0);
const NaxVector kBoxHigh(1.4, 0.3, 0.6);

constexpr double kScannerDistance = 3.0;
constexpr double kScannerHeight = 1.5;

double component(const NaxVector& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

// The first hit of the ray o + t d (t > 0) on the scene; infinity for none.
double firstHit(const NaxVector& o, const NaxVector& d) {
    double best = std::numeric_limits<double>::infinity();
    // Floor.
    if (d.z < 0) {
        // Solves o.z + t * d.z = 0: from height 1.5 with d.z = -0.5, t is 3.
        const double t = -o.z / d.z;
        const NaxVector p = o + d * t;
        if (std::fabs(p.x) <= kFloorHalf && std::fabs(p.y) <= kFloorHalf) best = t;
    }
    // Sphere.
    const NaxVector oc = o - kSphereCentre;
    const double b = dotProduct(oc, d);
    // With d of unit length the hits solve t * t + 2 * b * t + (|oc|^2 - r^2) = 0. From (3, 0,
    // 0.5) along -x, b is -3, disc is 9 - 8.75 = 0.25 and the nearer root is 3 - 0.5 = 2.5. A d of
    // another length would give wrong distances.
    const double disc = b * b - (oc.lengthSquared() - kSphereRadius * kSphereRadius);
    if (disc >= 0) {
        const double t = -b - std::sqrt(disc);
        if (t > 0) best = std::min(best, t);
    }
    // Box (slabs).
    double near = -std::numeric_limits<double>::infinity();
    double far = std::numeric_limits<double>::infinity();
    // The ray is inside the box where it is between both faces on all three axes: near is the
    // latest entry, far the earliest exit. From (3, 0, 0.3) along -x, the x faces give 1.6 and 2.2
    // and the other axes set no limit, so the hit is at t = 1.6.
    for (int a = 0; a < 3; ++a) {
        const double da = component(d, a), oa = component(o, a);
        const double lo = component(kBoxLow, a), hi = component(kBoxHigh, a);
        // A ray parallel to these faces would divide by about zero. Between them the axis sets no
        // limit; beyond them near is pushed past far, and since near only grows and far only
        // shrinks, no later axis can turn that into a finite hit.
        if (std::fabs(da) < 1e-15) {
            if (oa < lo || oa > hi) near = far + 1;
            continue;
        }
        double t0 = (lo - oa) / da, t1 = (hi - oa) / da;
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    if (near <= far && near > 0) best = std::min(best, near);
    return best;
}

}  // namespace

NaxVector sceneCentre() {
    return NaxVector(0, 0, 0.3);
}

NaxVector sceneScanner(int k, int scanners) {
    // The 0.25 is 45 degrees as a fraction of pi; with four scanners k = 1 stands at 135 degrees.
    const double angle = (0.25 + 2.0 * k / scanners) * std::acos(-1.0);
    return NaxVector(kScannerDistance * std::cos(angle), kScannerDistance * std::sin(angle),
                     kScannerHeight);
}

ScanCloud sceneScan(int k, const SceneScanSettings& s) {
    const NaxVector scanner = sceneScanner(k, s.scanners);
    // Unit length matters here: asin below takes ahead.z as the sine of the pitch, about -0.38
    // radians for these positions.
    const NaxVector ahead = (sceneCentre() - scanner).normalized();
    const double heading = std::atan2(ahead.y, ahead.x);
    const double pitch = std::asin(ahead.z);
    // Each k gets its own noise sequence, and the same settings repeat it exactly.
    std::mt19937 random(s.seed + static_cast<uint32_t>(k));
    std::normal_distribution<double> noise(0.0, s.noise);
    ScanCloud cloud;
    cloud.grid.rows = s.rows;
    cloud.grid.columns = s.columns;
    cloud.grid.hasScanner = true;
    const NaxVector placed = s.error.transformPoint(scanner);
    cloud.grid.scanner[0] = placed.x;
    cloud.grid.scanner[1] = placed.y;
    cloud.grid.scanner[2] = placed.z;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            // Centres the lattice on the viewing direction: with 120 rows, r runs from -59.5 to
            // 59.5 steps, the lowest row first. Azimuth falls as c grows, so columns run from left
            // to right as the scanner sees them.
            const double elevation = pitch + (r - 0.5 * (s.rows - 1)) * s.step;
            const double azimuth = heading - (c - 0.5 * (s.columns - 1)) * s.step;
            const NaxVector d(std::cos(elevation) * std::cos(azimuth),
                              std::cos(elevation) * std::sin(azimuth), std::sin(elevation));
            const double t = firstHit(scanner, d);
            if (!std::isfinite(t)) continue;
            // Noise is added along the true ray, and only then does the pose error move the point.
            const NaxVector p = s.error.transformPoint(scanner + d * (t + noise(random)));
            cloud.positions.insert(cloud.positions.end(), {p.x, p.y, p.z});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * s.columns + c));
        }
    return cloud;
}

double sceneDistance(const NaxVector& p) {
    double best = std::numeric_limits<double>::infinity();
    if (std::fabs(p.x) <= kFloorHalf && std::fabs(p.y) <= kFloorHalf) best = std::fabs(p.z);
    best = std::min(best, std::fabs((p - kSphereCentre).length() - kSphereRadius));
    // The box's surface: outside, the distance to the box; inside, to the
    // nearest face.
    double outside = 0, inside = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        const double v = component(p, a), lo = component(kBoxLow, a), hi = component(kBoxHigh, a);
        // The gap is zero between the two faces. For (1.7, 0, 1) the gaps are 0.3, 0 and 0.4, so
        // the distance to the box is 0.5.
        const double gap = std::max({lo - v, 0.0, v - hi});
        outside += gap * gap;
        // Goes negative for a point outside, but is used only when every gap is zero.
        inside = std::min({inside, v - lo, hi - v});
    }
    best = std::min(best, outside > 0 ? std::sqrt(outside) : inside);
    return best;
}

bool writeScenePtx(const std::string& path, const ScanCloud& scan) {
    return writeScenePtx(path, scan, Matrix4());
}

bool writeScenePtx(const std::string& path, const ScanCloud& scan, const Matrix4& transform) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const ScanGrid& g = scan.grid;
    std::fprintf(file, "%d\n%d\n%.6f %.6f %.6f\n", g.columns, g.rows, g.scanner[0], g.scanner[1],
                 g.scanner[2]);
    std::fprintf(file, "1 0 0\n0 1 0\n0 0 1\n");
    // Points are rows multiplied by the transform: its lines are the
    // matrix's columns, the translation in the fourth.
    for (int j = 0; j < 4; ++j)
        std::fprintf(file, "%.12g %.12g %.12g %.12g\n", transform.element(0, j),
                     transform.element(1, j), transform.element(2, j), transform.element(3, j));
    const Matrix4 toFile = transform.inverse();
    // Cell (r, c) is line c * rows + r.
    std::vector<long> pointOfLine(static_cast<size_t>(g.rows) * static_cast<size_t>(g.columns), -1);
    for (size_t i = 0; i < g.cells.size(); ++i) {
        const uint32_t r = g.cells[i] / static_cast<uint32_t>(g.columns);
        const uint32_t c = g.cells[i] % static_cast<uint32_t>(g.columns);
        pointOfLine[static_cast<size_t>(c) * static_cast<size_t>(g.rows) + r] =
            static_cast<long>(i);
    }
    for (long i : pointOfLine) {
        if (i < 0) {
            // A cell without a return still takes up a line, or all later points would shift to
            // other cells.
            std::fprintf(file, "0 0 0 0.5\n");
            continue;
        }
        const double* p = &scan.positions[static_cast<size_t>(i) * 3];
        const NaxVector q = toFile.transformPoint(NaxVector(p[0], p[1], p[2]));
        std::fprintf(file, "%.7f %.7f %.7f 0.5\n", q.x, q.y, q.z);
    }
    // Closing flushes buffered output, so a failure at that stage is reported too.
    return std::fclose(file) == 0;
}
