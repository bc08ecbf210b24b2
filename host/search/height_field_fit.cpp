/*
 * Fits a quadratic height field over a plane to a point neighbourhood and reads surface properties
 * off it at the origin. Both public functions go through fitHeightField, which filters and weights
 * the neighbours, solves the least-squares system and returns the derivatives in model units. One
 * turns them into principal curvatures, the other into a tangent plane. A failed fit travels
 * outwards as ok = false, so callers must test it before using the numbers.
 */
#include "host/search/height_field_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Eigen/Dense>

namespace {

// Two unit vectors completing the unit normal n to an orthonormal frame.
void inPlaneAxes(const Eigen::Vector3d& n, Eigen::Vector3d& u, Eigen::Vector3d& v) {
    // Start from the coordinate axis least aligned with n.
    Eigen::Index least = 0;
    // The smallest component of a unit vector is at most 0.58 in size, so the projection below
    // can't shrink e to nearly nothing.
    for (Eigen::Index a = 1; a < 3; ++a) {
        if (std::fabs(n[a]) < std::fabs(n[least])) least = a;
    }
    Eigen::Vector3d e = Eigen::Vector3d::Zero();
    e[least] = 1.0;
    u = (e - n * n.dot(e)).normalized();
    v = n.cross(u);
}

// The height field over the plane through `origin` with normal `normal`,
// its derivatives above the origin in model units.
struct HeightField {
    // Set only after the last check; on an early return the other fields may be partly filled.
    bool ok = false;
    Eigen::Vector3d o, u, v, n;
    double h0 = 0.0, hx = 0.0, hy = 0.0, hxx = 0.0, hxy = 0.0, hyy = 0.0;
};

HeightField fitHeightField(const PointIndex& index, const NeighbourList& list,
                           const double origin[3], const double normal[3], bool weighted, int limit,
                           const NaxMM::Array<float>* pointWeights) {
    HeightField field;
    const int listed = limit < 0 ? list.size() : std::min(limit, list.size());
    // The entries that take part, with the square roots of their weights.
    thread_local std::vector<int> entries;
    // Kept between calls on the same thread to reuse their memory, hence the clearing on each
    // call.
    thread_local std::vector<double> rootWeights;
    entries.clear();
    rootWeights.clear();
    for (int j = 0; j < listed; ++j) {
        double w = 1.0;
        if (pointWeights) {
            w = pointWeights->get(list[j].id);
            // Written as a negation so that NaN is dropped along with zero and negative weights.
            if (!(w > 0.0) || !std::isfinite(w)) continue;
        }
        entries.push_back(j);
        // Scaling a row by the root weights its squared residual by w: a weight of 4 doubles the
        // row.
        rootWeights.push_back(std::sqrt(w));
    }
    const int count = static_cast<int>(entries.size());
    if (count < 6) return field;
    field.o = Eigen::Vector3d(origin[0], origin[1], origin[2]);
    field.n = Eigen::Vector3d(normal[0], normal[1], normal[2]);
    const double length = field.n.norm();
    if (!(length > 0.0) || !std::isfinite(length) || !field.o.allFinite()) return field;
    field.n /= length;
    inPlaneAxes(field.n, field.u, field.v);

    // In-plane coordinates are scaled by their RMS radius s, which keeps the
    // design matrix well conditioned at any model scale; the coefficients
    // are scaled back afterwards.
    Eigen::MatrixX3d local(count, 3);
    double sumSquares = 0.0;
    for (int j = 0; j < count; ++j) {
        // Positions are looked up by slot, whereas the point weights above go by id; the two must
        // not be swapped.
        const double* p = index.positionAt(list[entries[j]].slot);
        const Eigen::Vector3d q = Eigen::Vector3d(p[0], p[1], p[2]) - field.o;
        local(j, 0) = q.dot(field.u);
        local(j, 1) = q.dot(field.v);
        local(j, 2) = q.dot(field.n);
        sumSquares += local(j, 0) * local(j, 0) + local(j, 1) * local(j, 1);
    }
    const double s = std::sqrt(sumSquares / count);
    // s is zero when all the points project onto the origin, which would make the divisions below
    // meaningless.
    if (!(s > 0.0) || !std::isfinite(s)) return field;

    Eigen::MatrixXd design(count, 6);
    Eigen::VectorXd heights(count);
    for (int j = 0; j < count; ++j) {
        const double x = local(j, 0) / s;
        const double y = local(j, 1) / s;
        // This factor multiplies the row, so it enters the squared residual squared: a point at
        // the RMS radius gets 0.5 here and counts a quarter.
        const double w = (weighted ? 1.0 / (1.0 + x * x + y * y) : 1.0) * rootWeights[j];
        design.row(j) << w * x * x, w * x * y, w * y * y, w * x, w * y, w;
        heights[j] = w * local(j, 2);
    }
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
    qr.setThreshold(1e-10);
    // Enough points can still leave coefficients undetermined, for instance when they all project
    // onto one line.
    if (qr.rank() < 6) return field;
    const Eigen::VectorXd c = qr.solve(heights);
    if (!c.allFinite()) return field;

    // Undoes the scaling x = X / s: each derivative brings one division by s, and the square term
    // a factor 2. With c[0] = 3 and s = 2, hxx is 1.5. Heights were never scaled, so h0 is taken
    // as it is.
    field.hxx = 2.0 * c[0] / (s * s);
    field.hxy = c[1] / (s * s);
    field.hyy = 2.0 * c[2] / (s * s);
    field.hx = c[3] / s;
    field.hy = c[4] / s;
    field.h0 = c[5];
    field.ok = true;
    return field;
}

}  // namespace

PrincipalCurvatures heightFieldCurvatures(const PointIndex& index, const NeighbourList& list,
                                          const double origin[3], const double normal[3],
                                          int limit) {
    PrincipalCurvatures result;
    const HeightField f = fitHeightField(index, list, origin, normal, false, limit, nullptr);
    if (!f.ok) return result;
    // First and second fundamental forms of the graph (x, y, h(x, y)).
    const double E = 1.0 + f.hx * f.hx;
    const double F = f.hx * f.hy;
    const double G = 1.0 + f.hy * f.hy;
    const double w = std::sqrt(1.0 + f.hx * f.hx + f.hy * f.hy);
    const double L = f.hxx / w;
    const double M = f.hxy / w;
    const double N = f.hyy / w;
    // Equals 1 + hx^2 + hy^2 in exact arithmetic, so steep slopes don't bring it near zero.
    const double det = E * G - F * F;
    const double gauss = (L * N - M * M) / det;
    const double mean = (E * N - 2.0 * F * M + G * L) / (2.0 * det);
    // Where both curvatures are equal, rounding can push the difference just below zero; the clamp
    // keeps the root real. With zero slopes, hxx = 2 and hyy = 1, the mean is 1.5 and the root
    // 0.5, giving 2 and 1.
    const double root = std::sqrt(std::max(mean * mean - gauss, 0.0));
    result.k1 = mean + root;
    result.k2 = mean - root;
    result.ok = std::isfinite(result.k1) && std::isfinite(result.k2);
    if (!result.ok) result.k1 = result.k2 = 0.0;
    return result;
}

TangentPlane heightFieldTangentPlane(const PointIndex& index, const NeighbourList& list,
                                     const double origin[3], const double normal[3], bool weighted,
                                     int limit, const NaxMM::Array<float>* pointWeights) {
    TangentPlane plane;
    const HeightField f =
        fitHeightField(index, list, origin, normal, weighted, limit, pointWeights);
    if (!f.ok) return plane;
    const Eigen::Vector3d point = f.o + f.h0 * f.n;
    // The part along n is 1 before normalizing, which keeps the result on the side of the given
    // normal whatever the slopes.
    const Eigen::Vector3d tangentNormal = (f.n - f.hx * f.u - f.hy * f.v).normalized();
    // Checked before anything is copied, so a failed plane keeps its zeros.
    if (!point.allFinite() || !tangentNormal.allFinite()) return plane;
    for (int a = 0; a < 3; ++a) {
        plane.point[a] = point[a];
        plane.normal[a] = tangentNormal[a];
    }
    plane.ok = true;
    return plane;
}
