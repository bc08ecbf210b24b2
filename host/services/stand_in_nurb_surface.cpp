/*
 * Evaluates a tensor-product B-spline patch and its unit normal from a row-by-row net of control
 * points. For each parameter pair the two bases give their non-zero functions and first
 * derivatives, and combine weights the matching part of the net with them, once for the point and
 * once for each tangent.
 */
#include "host/services/stand_in_nurb_surface.h"

#include <cmath>
#include <utility>

#include "frame/query_context.h"

StandInNurbSurface::StandInNurbSurface(ClampedBSpline uBasis, ClampedBSpline vBasis,
                                       std::vector<NaxVector> controlPoints)
    : uBasis_(std::move(uBasis)), vBasis_(std::move(vBasis)), points_(std::move(controlPoints)) {
    // Brings the net to the size the bases imply, filling up with default points or dropping extra
    // ones, so that the index arithmetic below stays inside the vector.
    points_.resize(static_cast<std::size_t>(uBasis_.count() * vBasis_.count()));
}

bool StandInNurbSurface::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ITQNurbSurface*>(this),
                              ITQNurbSurface::kInterfaceName);
}

int StandInNurbSurface::rowLength(int row) const {
    return row >= 0 && row < rowCount() ? vBasis_.count() : 0;
}

NaxVector StandInNurbSurface::controlPoint(int row, int j) const {
    if (row < 0 || row >= rowCount() || j < 0 || j >= vBasis_.count()) return NaxVector();
    // With 5 points per row, row 2 and j 3 give index 2 * 5 + 3 = 13.
    return points_[static_cast<std::size_t>(row * vBasis_.count() + j)];
}

namespace {

// The sum over the non-zero functions of a (du, dv) derivative of the patch.
NaxVector combine(const std::vector<NaxVector>& points, int vCount, const ClampedBSpline::Values& a,
                  int da, const ClampedBSpline::Values& b, int db) {
    NaxVector sum;
    for (int i = 0; i < a.width; ++i) {
        const double wa = a.value(da, i);
        if (wa == 0.0) continue;
        // The pointer already includes b.first, so j counts from 0 within the non-zero functions.
        const NaxVector* row = &points[static_cast<std::size_t>((a.first + i) * vCount + b.first)];
        for (int j = 0; j < b.width; ++j) {
            const double w = wa * b.value(db, j);
            sum.x += w * row[j].x;
            sum.y += w * row[j].y;
            sum.z += w * row[j].z;
        }
    }
    return sum;
}

}  // namespace

void StandInNurbSurface::evaluate(double u, double v, NaxVector& point, NaxVector& normal) const {
    ClampedBSpline::Values a;
    ClampedBSpline::Values b;
    uBasis_.evaluate(u, 1, a);
    vBasis_.evaluate(v, 1, b);
    const int vCount = vBasis_.count();
    point = combine(points_, vCount, a, 0, b, 0);
    const NaxVector su = combine(points_, vCount, a, 1, b, 0);
    const NaxVector sv = combine(points_, vCount, a, 0, b, 1);
    NaxVector n(su.y * sv.z - su.z * sv.y, su.z * sv.x - su.x * sv.z, su.x * sv.y - su.y * sv.x);
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Where the tangents vanish or are parallel the cross product has length 0 and no direction;
    // the default vector is answered instead of a division by zero. An overflowed or NaN length
    // ends there too.
    if (length > 0.0 && std::isfinite(length)) {
        normal = NaxVector(n.x / length, n.y / length, n.z / length);
    } else {
        normal = NaxVector();
    }
}
