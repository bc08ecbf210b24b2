#include "host/search/height_field_fit.h"

#include <algorithm>
#include <cmath>

#include <Eigen/Dense>

namespace {

// Two unit vectors completing the unit normal n to an orthonormal frame.
void inPlaneAxes(const Eigen::Vector3d& n, Eigen::Vector3d& u, Eigen::Vector3d& v) {
    // Start from the coordinate axis least aligned with n.
    Eigen::Index least = 0;
    for (Eigen::Index a = 1; a < 3; ++a) {
        if (std::fabs(n[a]) < std::fabs(n[least])) least = a;
    }
    Eigen::Vector3d e = Eigen::Vector3d::Zero();
    e[least] = 1.0;
    u = (e - n * n.dot(e)).normalized();
    v = n.cross(u);
}

}  // namespace

PrincipalCurvatures heightFieldCurvatures(const PointIndex& index, const NeighbourList& list,
                                          const double origin[3], const double normal[3],
                                          int limit) {
    PrincipalCurvatures result;
    const int count = limit < 0 ? list.size() : std::min(limit, list.size());
    if (count < 6) return result;
    const Eigen::Vector3d o(origin[0], origin[1], origin[2]);
    Eigen::Vector3d n(normal[0], normal[1], normal[2]);
    const double length = n.norm();
    if (!(length > 0.0) || !std::isfinite(length) || !o.allFinite()) return result;
    n /= length;
    Eigen::Vector3d u, v;
    inPlaneAxes(n, u, v);

    // In-plane coordinates are scaled by their RMS radius s, which keeps the
    // design matrix well conditioned at any model scale; the coefficients
    // are scaled back afterwards.
    Eigen::MatrixX3d local(count, 3);
    double sumSquares = 0.0;
    for (int j = 0; j < count; ++j) {
        const double* p = index.positionAt(list[j].slot);
        const Eigen::Vector3d q = Eigen::Vector3d(p[0], p[1], p[2]) - o;
        local(j, 0) = q.dot(u);
        local(j, 1) = q.dot(v);
        local(j, 2) = q.dot(n);
        sumSquares += local(j, 0) * local(j, 0) + local(j, 1) * local(j, 1);
    }
    const double s = std::sqrt(sumSquares / count);
    if (!(s > 0.0) || !std::isfinite(s)) return result;

    Eigen::MatrixXd design(count, 6);
    Eigen::VectorXd heights(count);
    for (int j = 0; j < count; ++j) {
        const double x = local(j, 0) / s;
        const double y = local(j, 1) / s;
        design.row(j) << x * x, x * y, y * y, x, y, 1.0;
        heights[j] = local(j, 2);
    }
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
    qr.setThreshold(1e-10);
    if (qr.rank() < 6) return result;
    const Eigen::VectorXd c = qr.solve(heights);
    if (!c.allFinite()) return result;

    // Derivatives above the origin, in model units.
    const double hxx = 2.0 * c[0] / (s * s);
    const double hxy = c[1] / (s * s);
    const double hyy = 2.0 * c[2] / (s * s);
    const double hx = c[3] / s;
    const double hy = c[4] / s;
    // First and second fundamental forms of the graph (x, y, h(x, y)).
    const double E = 1.0 + hx * hx;
    const double F = hx * hy;
    const double G = 1.0 + hy * hy;
    const double w = std::sqrt(1.0 + hx * hx + hy * hy);
    const double L = hxx / w;
    const double M = hxy / w;
    const double N = hyy / w;
    const double det = E * G - F * F;
    const double gauss = (L * N - M * M) / det;
    const double mean = (E * N - 2.0 * F * M + G * L) / (2.0 * det);
    const double root = std::sqrt(std::max(mean * mean - gauss, 0.0));
    result.k1 = mean + root;
    result.k2 = mean - root;
    result.ok = std::isfinite(result.k1) && std::isfinite(result.k2);
    if (!result.ok) result.k1 = result.k2 = 0.0;
    return result;
}
