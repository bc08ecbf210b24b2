#include "geometry/cartesian_plane_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "data/points/real_p_array.h"
#include "data/points/real_p_array_base_mask.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "geometry/heap_sort_by_key.h"
#include "runtime/bit_vector.h"
#include "runtime/iter_stack.h"

CartesianPlaneFrame::CartesianPlaneFrame() : CartesianPlaneFrame(Plane(NaxVector(1, 0, 0), 0.0)) {}

CartesianPlaneFrame::CartesianPlaneFrame(const Plane& plane) {
    setPlane(plane);
}

CartesianPlaneFrame::CartesianPlaneFrame(const Plane& plane, const NaxVector& xDirection)
    : plane_(plane) {
    setFrameAtOrigin(plane, xDirection);
}

CartesianPlaneFrame::CartesianPlaneFrame(const Plane& plane, const NaxVector& xDirection,
                                         const NaxVector& origin)
    : plane_(plane) {
    setFrame(plane, xDirection, origin);
}

bool CartesianPlaneFrame::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ICartesianPlaneFrame*>(this),
                              ICartesianPlaneFrame::kInterfaceName);
}

void CartesianPlaneFrame::frameFrom(const NaxVector& xDirection, const NaxVector& point) {
    const NaxVector n = plane_.normal();
    origin_ = plane_.project(point);
    yAxis_ = n.cross(xDirection).normalized();
    xAxis_ = yAxis_.cross(n).normalized();
    updateMatrices();
}

void CartesianPlaneFrame::updateMatrices() {
    planeToWorld_ = Matrix4(xAxis_, yAxis_, plane_.normal(), origin_);
    worldToPlane_ = planeToWorld_.inverse();
}

void CartesianPlaneFrame::setFrame(const Plane&, const NaxVector& xDirection,
                                   const NaxVector& origin) {
    frameFrom(xDirection, origin);
}

void CartesianPlaneFrame::setFrameAtOrigin(const Plane&, const NaxVector& xDirection) {
    frameFrom(xDirection, NaxVector());
}

void CartesianPlaneFrame::setPlane(const Plane& plane) {
    plane_ = plane;
    origin_ = plane_.project(NaxVector());
    xAxis_.setZero();
    yAxis_.setZero();
    plane_.normal().perpendicularBasis(xAxis_, yAxis_);
    updateMatrices();
}

NaxVector CartesianPlaneFrame::toPlane(const NaxVector& world) const {
    return worldToPlane_.transformPoint(world);
}

NaxVector CartesianPlaneFrame::toWorld(const NaxVector& local) const {
    return planeToWorld_.transformPoint(local);
}

void CartesianPlaneFrame::toPlaneAll(RealPArray& points) const {
    const int n = points.size();
    for (int i = 1; i <= n; ++i)
        points.set(i, toPlane(points.point(i)));
}

void CartesianPlaneFrame::toWorldAll(RealPArray& points) const {
    const int n = points.size();
    for (int i = 1; i <= n; ++i)
        points.set(i, toWorld(points.point(i)));
}

Vector2 CartesianPlaneFrame::toPlane2D(const NaxVector& world) const {
    const NaxVector p = toPlane(world);
    return Vector2(p.x, p.y);
}

NaxVector CartesianPlaneFrame::toWorld2D(const Vector2& local) const {
    return toWorld(NaxVector(local.x, local.y, 0.0));
}

NaxVector CartesianPlaneFrame::polygonCentroid(const RealPArray& polygon) const {
    const int n = polygon.size();
    NaxVector sum;
    double area = 0.0;
    for (int i = 1; i <= n; ++i) {
        const NaxVector a = toPlane(polygon.point(i));
        const NaxVector b = toPlane(polygon.point(i == n ? 1 : i + 1));
        const double c = a.x * b.y - b.x * a.y;
        sum += (a + b) * (c / 3.0);
        area += c;
    }
    if (area != 0.0) sum *= 1.0 / area;
    return toWorld(sum);
}

double CartesianPlaneFrame::polygonArea(const RealPArray& polygon) const {
    const int n = polygon.size();
    double twice = 0.0;
    for (int i = 1; i <= n; ++i) {
        const NaxVector a = toPlane(polygon.point(i));
        const NaxVector b = toPlane(polygon.point(i == n ? 1 : i + 1));
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

double CartesianPlaneFrame::polygonPerimeter(const RealPArray& polygon) const {
    const int n = polygon.size();
    double length = 0.0;
    for (int i = 1; i <= n; ++i) {
        const NaxVector a = toPlane(polygon.point(i));
        const NaxVector b = toPlane(polygon.point(i == n ? 1 : i + 1));
        length += (a - b).length();
    }
    return length;
}

int CartesianPlaneFrame::windingNumber(const RealPArray& polygon, const NaxVector& point) const {
    const int n = polygon.size();
    if (n < 3) return 0;
    const NaxVector p = toPlane(point);
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const NaxVector a = toPlane(polygon.point(i));
        const NaxVector b = toPlane(polygon.point(i % n + 1));
        const double ea = a.y - p.y;
        const double eb = b.y - p.y;
        if ((ea >= 0.0) == (eb >= 0.0)) continue;
        const double t = -ea / (eb - ea);
        const double x = t * b.x + (1.0 - t) * a.x;
        // Half-open: an edge that ends on the line ends above it, so an
        // upward edge (eb >= 0) counts +1 wherever it stops.
        if (x >= p.x) count += eb >= 0.0 ? 1 : -1;
    }
    return count;
}

double CartesianPlaneFrame::totalTurning(const RealPArray& polygon) const {
    const int n = polygon.size();
    if (n < 3) return 0.0;
    // The vertices over which the turns are taken: a point equal to the last
    // one kept is a repeat, and so is a last point equal to the first.
    IterStack<int> vertices(n);
    vertices.push(1);
    NaxVector last = polygon.point(1);
    for (int i = 2; i <= n; ++i) {
        const NaxVector p = polygon.point(i);
        if (p == last) continue;
        vertices.push(i);
        last = p;
    }
    if (vertices.count() > 1 && last == polygon.point(1)) vertices.pop();
    const int m = vertices.count();
    if (m < 3) return 0.0;

    const RealPArrayBaseMask<IterStack<int>> view(&polygon, &vertices);
    auto local = [&](int k) { return toPlane(view.point((k - 1 + m) % m + 1)); };
    double sum = 0.0;
    // The first turn at vertex 2, the last at vertex 1.
    for (int step = 0; step < m; ++step) {
        const int k = step + 2 <= m ? step + 2 : 1;
        const NaxVector s = local(k - 1);
        const NaxVector p = local(k);
        const NaxVector q = local(k + 1);
        const NaxVector e0 = (p - s).normalized();
        const NaxVector e1 = (q - p).normalized();
        const double sine = std::clamp(e0.x * e1.y - e0.y * e1.x, -1.0, 1.0);
        sum += std::asin(sine);
    }
    return sum;
}

void CartesianPlaneFrame::convexHull(RealPArray& output, const RealPArray& input,
                                     const BitVector* selection) const {
    output.clear();
    // Working points 1 .. n in plane coordinates.
    std::vector<NaxVector> work(1);
    Box3 box;
    auto take = [&](int i) {
        const NaxVector p = toPlane(input.point(i));
        box.extend(p);
        work.push_back(p);
    };
    if (selection) {
        for (int i = selection->nextSet(0); i >= 0; i = selection->nextSet(i))
            take(i);
    } else {
        for (int i = 1, end = input.size(); i <= end; ++i)
            take(i);
    }
    const int n = static_cast<int>(work.size()) - 1;
    const double tol = box.maxExtent() * 1e-7;
    // Fewer than 3 points, or all of them at one position.
    if (n < 3 || !(tol > 0.0)) return;
    const double tol2 = tol * tol;

    // The pivot: smallest x, ties by the smallest y, moved to position 1.
    int pivot = 1;
    for (int i = 1; i <= n; ++i) {
        work[i].z = 0.0;
        if (work[i].x < work[pivot].x || (work[i].x == work[pivot].x && work[i].y < work[pivot].y))
            pivot = i;
    }
    std::swap(work[1], work[pivot]);

    // Angle about the pivot from straight below (0) through the right (pi/2)
    // to straight above (pi).
    std::vector<double> keys(n + 1, 0.0);
    keys[1] = std::numeric_limits<double>::lowest();
    for (int i = 2; i <= n; ++i)
        keys[i] = std::atan2(work[i].x - work[1].x, -(work[i].y - work[1].y));
    std::vector<int> order(n + 1);
    for (int i = 0; i <= n; ++i)
        order[i] = i;
    heapSortByKey(order.data(), keys.data(), n);
    std::vector<NaxVector> sorted(n + 1);
    for (int k = 1; k <= n; ++k)
        sorted[k] = work[order[k]];

    // Twice the signed area of the triangle a, b, c: positive for a left turn.
    auto turn = [](const NaxVector& a, const NaxVector& b, const NaxVector& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // Graham scan from the last sorted point over the pivot and round.
    std::vector<NaxVector> hull{sorted[n], sorted[1]};
    for (int j = 2; j <= n;) {
        const NaxVector& p = sorted[j];
        const NaxVector& last = hull.back();
        if ((p - last).length() < tol) {
            ++j;
            continue;
        }
        if (hull.size() == 1) {
            hull.push_back(p);
            ++j;
            continue;
        }
        const NaxVector& before = hull[hull.size() - 2];
        const double t = turn(before, last, p);
        if (t < tol2) {
            // A point on the segment from `before` to `last` adds nothing (a
            // ray from the pivot whose points came out of the sort farthest
            // first, their angles differing only by rounding).
            const NaxVector along = last - before;
            const NaxVector to = p - before;
            if (t > -tol2 && dotProduct(to, along) > 0.0 &&
                to.lengthSquared() <= along.lengthSquared()) {
                ++j;
                continue;
            }
            hull.pop_back();
            continue;
        }
        hull.push_back(p);
        ++j;
    }
    // The scan never removes its first point, the last sorted one. When
    // points lie on the last ray from the pivot and that one is not the
    // farthest, it sits on the closing edge: the ring then starts at its
    // successor instead.
    // The scan ends with the first point, or with a copy of it within the
    // tolerance: the ring is closed with the first point itself.
    hull.back() = hull.front();
    while (hull.size() >= 4 && turn(hull[hull.size() - 2], hull[0], hull[1]) < tol2) {
        hull.erase(hull.begin());
        hull.back() = hull.front();
    }
    // Collinear input leaves no area to enclose: no hull, as for fewer than
    // 3 points.
    if (hull.size() < 4) return;
    for (const NaxVector& p : hull)
        output.append(toWorld(p));
}
