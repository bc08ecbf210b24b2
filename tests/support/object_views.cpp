#include "support/object_views.h"

#include <cmath>

#include "geometry/matrix4.h"
#include "support/synthetic_scanner.h"
#include "support/terrain_scans.h"

namespace {

constexpr double kRadius = 0.06;
constexpr int kBumps = 14;
// How far in front of the object the lattice of rays lies.
constexpr double kStandOff = 0.3;

// The k-th of n directions spread evenly over the sphere (a Fibonacci
// lattice).
NaxVector spreadDirection(int k, int n) {
    const double z = 1.0 - (2.0 * k + 1.0) / n;
    const double r = std::sqrt(1.0 - z * z);
    const double angle = k * M_PI * (3.0 - std::sqrt(5.0));
    return NaxVector(r * std::cos(angle), r * std::sin(angle), z);
}

// The view's frame: its lattice's x and y and its viewing direction d, as
// the columns of a rotation.
Matrix4 viewFrame(const NaxVector& d) {
    const NaxVector helper = std::fabs(d.z) < 0.9 ? NaxVector(0, 0, 1) : NaxVector(1, 0, 0);
    NaxVector x = helper.cross(d);
    x.normalize();
    const NaxVector y = d.cross(x);
    return Matrix4(x, y, d, NaxVector());
}

}  // namespace

std::vector<ScanCloud> objectViews(const ObjectViewSettings& settings) {
    std::vector<ScanCloud> views;
    for (int k = 0; k < settings.views; ++k) {
        const NaxVector direction = spreadDirection(k, settings.views).negated();
        const Matrix4 frame = viewFrame(direction);
        const Matrix4 toFrame = frame.inverse();
        // The object's centre in the lattice's coordinates: in front of the
        // lattice's middle.
        const NaxVector centre(0.5 * (settings.columns + 1) * settings.spacing,
                               0.5 * (settings.rows + 1) * settings.spacing, kStandOff);
        SyntheticScan s;
        s.rows = settings.rows;
        s.columns = settings.columns;
        s.fromCentre = false;
        s.step = settings.spacing;
        s.shape = SyntheticScan::Shape::Sphere;
        s.sphereCentre = centre;
        s.sphereRadius = kRadius;
        for (int b = 0; b < kBumps; ++b) {
            const double radius = 0.012 + 0.001 * ((5 * b) % 9);
            const NaxVector at = spreadDirection(b, kBumps) * (kRadius - 0.4 * radius);
            s.bumps.push_back({centre + toFrame.transformVector(at), radius});
        }
        s.noise = settings.noise;
        s.seed = settings.seed + static_cast<uint32_t>(k);
        SyntheticPoints points = generateScan(s);
        const Matrix4 error =
            k == 0 ? Matrix4()
                   : poseError(settings.errorDegrees, settings.errorShift,
                               settings.seed + static_cast<unsigned>(k), NaxVector());
        const Matrix4 toWorld = error * frame * Matrix4::translation(centre.negated());
        for (NaxVector& p : points.positions)
            p = toWorld.transformPoint(p);
        ScanCloud cloud = toScanCloud(points);
        const NaxVector seen = error.transformVector(direction);
        cloud.grid.hasViewDirection = true;
        for (int a = 0; a < 3; ++a)
            cloud.grid.viewDirection[a] = seen[a];
        views.push_back(std::move(cloud));
    }
    return views;
}
