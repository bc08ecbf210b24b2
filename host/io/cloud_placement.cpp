#include "host/io/cloud_placement.h"

#include <cmath>

namespace {

// Three doubles through a function of one vector, in place.
template <class F>
void placeTriple(double* xyz, F&& place) {
    const NaxVector v = place(NaxVector(xyz[0], xyz[1], xyz[2]));
    xyz[0] = v.x;
    xyz[1] = v.y;
    xyz[2] = v.z;
}

double lengthOf(const NaxVector& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

NaxVector placedPoint(const Matrix4& placement, const NaxVector& p) {
    return placement.transformPoint(p);
}

NaxVector placedDirection(const Matrix4& placement, const NaxVector& v) {
    const NaxVector turned = placement.transformVector(v);
    const double length = lengthOf(turned);
    if (!(length > 0.0) || !std::isfinite(length)) return turned;
    return NaxVector(turned.x / length, turned.y / length, turned.z / length);
}

void placeCloud(ScanCloud& cloud, const Matrix4& placement) {
    const auto point = [&](const NaxVector& p) { return placedPoint(placement, p); };
    const auto direction = [&](const NaxVector& v) { return placedDirection(placement, v); };
    for (size_t i = 0; i + 2 < cloud.positions.size(); i += 3)
        placeTriple(&cloud.positions[i], point);
    for (size_t i = 0; i + 2 < cloud.normals.size(); i += 3)
        placeTriple(&cloud.normals[i], direction);
    for (ScanLineDirection& line : cloud.scanLines.directions)
        placeTriple(line.direction, direction);
    // A scan's scanner is placed as its points are, its axes turned.
    if (cloud.hasGrid() && cloud.grid.hasScanner) placeTriple(cloud.grid.scanner, point);
    if (cloud.hasGrid())
        for (int axis = 0; axis < 3; ++axis)
            placeTriple(&cloud.grid.axes[3 * axis], direction);
    // So is its viewing direction (turned, kept when the placement leaves
    // nothing of it).
    if (cloud.hasGrid() && cloud.grid.hasViewDirection) {
        double* v = cloud.grid.viewDirection;
        // placedDirection gives back a zero or unbounded turn as it is.
        const NaxVector placed = direction(NaxVector(v[0], v[1], v[2]));
        const double length = lengthOf(placed);
        if (length > 0.0 && std::isfinite(length)) {
            v[0] = placed.x;
            v[1] = placed.y;
            v[2] = placed.z;
        }
    }
}
