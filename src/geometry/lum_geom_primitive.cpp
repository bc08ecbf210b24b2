/*
 * Measures points against fitted surfaces and drops from a selection those that lie too far off.
 * removeOutliers works for any primitive through the virtual squaredDistance, and the base print
 * reaches the concrete class through typeId. LumPlane works with plain dot products, so its
 * results are true distances only for a unit normal.
 */
#include "geometry/lum_geom_primitive.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "geometry/lum_cone.h"
#include "geometry/lum_cylinder.h"
#include "geometry/lum_sphere.h"
#include "geometry/plane.h"

// This overload is not virtual, so the cast picks the class's own version. A new type id needs a
// case here, or its object would be cast to LumUnknown.
void LumGeomPrimitive::print(std::FILE* out) const {
    switch (typeId()) {
        case kPlane:
            static_cast<const LumPlane*>(this)->print(out);
            break;
        case kSphere:
            static_cast<const LumSphere*>(this)->print(out);
            break;
        case kCylinder:
            static_cast<const LumCylinder*>(this)->print(out);
            break;
        case kCone:
            static_cast<const LumCone*>(this)->print(out);
            break;
        default:
            static_cast<const LumUnknown*>(this)->print(out);
            break;
    }
}

void LumGeomPrimitive::removeOutliers(BitVector& selection, const IRealPArray& points) const {
    std::vector<std::pair<int, double>> d;
    double sum = 0.0;
    for (int i = selection.nextSet(0); i >= 0; i = selection.nextSet(i)) {
        NaxVector p;
        points.getDoubles(i, &p.x);
        const double di = squaredDistance(p);
        d.emplace_back(i, di);
        sum += di;
    }
    // An empty selection would divide by zero below.
    if (d.empty()) return;
    const double n = static_cast<double>(d.size());
    const double mean = sum / n;
    double squares = 0.0;
    for (const auto& [i, di] : d)
        squares += (di - mean) * (di - mean);
    // The root is divided by n, so one far point stands out only in a large set. With 99 distances
    // of 0 and one of 100, mean is 1, the root about 99.5 and the threshold about 75.6, so the 100
    // is cleared. No deviation exceeds the root, so up to 75 points nothing is cleared.
    const double threshold = mean + 75.0 * std::sqrt(squares) / n;
    for (const auto& [i, di] : d)
        if (di > threshold) selection.clear(i);
}

bool radialBand(double radius, double band, double& inner2, double& outer2) {
    if (!(band > 0.0)) return false;
    const double inner = radius - band;
    // Radius 1 and band 2 give squares 0 and 9; squaring the -1 would shut out points near the
    // centre.
    inner2 = inner < 0.0 ? 0.0 : inner * inner;
    outer2 = (radius + band) * (radius + band);
    return true;
}

// ---- LumPlane --------------------------------------------------------------------

LumPlane::LumPlane(const Plane& plane, double band) {
    const NaxVector n = plane.normal();
    const double length = n.length();
    normal_ = n * (1.0 / length);
    // d shrinks with the normal to keep the same plane: (0, 0, 2) with d 6 becomes (0, 0, 1) with
    // 3.
    d_ = plane.d / length;
    setTolerance(band);
}

LumPlane::LumPlane(const NaxVector& normal, double d, double band) : normal_(normal), d_(d) {
    setTolerance(band);
}

double LumPlane::squaredDistance(const NaxVector& p) const {
    const double s = dotProduct(normal_, p) - d_;
    return s * s;
}

bool LumPlane::isInside(const NaxVector& p) const {
    return dotProduct(normal_, p) > d_;
}

void LumPlane::setTolerance(double band) {
    band_ = band;
    hasBand_ = band > 0.0;
}

bool LumPlane::isWithinTolerance(const NaxVector& p, bool) const {
    return squaredDistance(p) < band_ * band_;
}

void LumPlane::removeMisalignedNormals(BitVector& selection, const IRealPArray& points,
                                       const IRealPArray& normals) const {
    clearMisaligned(selection, points, normals, [this](const NaxVector&) { return normal_; });
}

void LumPlane::print() const {
    print(stdout);
}

void LumPlane::print(std::FILE* out) const {
    std::fprintf(out, "\n\tPlane\n");
    std::fprintf(out, "\t\t\t%lfX + %lfY + %lfZ = %lf\n\n", normal_.x, normal_.y, normal_.z, d_);
}

// ---- LumUnknown ------------------------------------------------------------------

void LumUnknown::setTolerance(double band) {
    band_ = band;
    hasBand_ = band > 0.0;
}

void LumUnknown::print() const {
    print(stdout);
}

void LumUnknown::print(std::FILE* out) const {
    std::fprintf(out, "\n\tUnknown\n\n");
}
