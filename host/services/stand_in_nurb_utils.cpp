#include "host/services/stand_in_nurb_utils.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/services/stand_in_nurb_surface.h"

namespace {

constexpr double kRidge = 1e-12;

bool finite(const NaxVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool usable(double w) {
    return std::isfinite(w) && w >= 0.0;
}

// The second derivatives (S_uu, S_uv, S_vv, one row each) of the
// least-squares quadratic in (u, v) through the points; false when the
// points do not determine one.
bool quadricSecondDerivatives(const NaxVector* points, int count, const double* u, const double* v,
                              const NaxVector& mean, Eigen::Matrix3d& out) {
    Eigen::Matrix<double, 6, 6> n = Eigen::Matrix<double, 6, 6>::Zero();
    Eigen::Matrix<double, 6, 3> r = Eigen::Matrix<double, 6, 3>::Zero();
    for (int k = 0; k < count; ++k) {
        // Centred parameters keep the system well conditioned.
        const double x = std::clamp(u[k], 0.0, 1.0) - 0.5;
        const double y = std::clamp(v[k], 0.0, 1.0) - 0.5;
        const Eigen::Matrix<double, 6, 1> f(1.0, x, y, x * x, x * y, y * y);
        n += f * f.transpose();
        const Eigen::RowVector3d p(points[k].x - mean.x, points[k].y - mean.y,
                                   points[k].z - mean.z);
        r += f * p;
    }
    const Eigen::LDLT<Eigen::Matrix<double, 6, 6>> solver(n);
    if (solver.info() != Eigen::Success || !(solver.rcond() > 1e-12)) return false;
    const Eigen::Matrix<double, 6, 3> c = solver.solve(r);
    if (!c.allFinite()) return false;
    out.row(0) = 2.0 * c.row(3);
    out.row(1) = c.row(4);
    out.row(2) = 2.0 * c.row(5);
    return true;
}

}  // namespace

bool StandInNurbUtils::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INurbUtils*>(this),
                              INurbUtils::kInterfaceName);
}

ITQNurbSurface* StandInNurbUtils::fitSurface(const NaxVector* points, int count, const double* u,
                                             const double* v, int uCount, int uDegree, int vCount,
                                             int vDegree, double tolerance, const double* weights,
                                             const int*, const int*) {
    if (!points || !u || !v || count < 1 || uCount < 2 || vCount < 2 || uDegree < 1 ||
        vDegree < 1 || !usable(tolerance))
        return nullptr;
    const double membrane = weights ? weights[0] : 0.0;
    const double bending = weights ? weights[1] : 0.4;
    const double closeness = weights ? weights[2] : 1.0;
    if (!usable(membrane) || !usable(bending) || !usable(closeness) || !(closeness > 0.0))
        return nullptr;

    // The points relative to their mean, so that far-off coordinates lose
    // no digits in the normal equations.
    NaxVector mean;
    for (int k = 0; k < count; ++k) {
        if (!finite(points[k]) || !std::isfinite(u[k]) || !std::isfinite(v[k])) return nullptr;
        mean.x += points[k].x;
        mean.y += points[k].y;
        mean.z += points[k].z;
    }
    mean = NaxVector(mean.x / count, mean.y / count, mean.z / count);

    ClampedBSpline uBasis(uCount, uDegree);
    ClampedBSpline vBasis(vCount, vDegree);
    const int nu = uBasis.count();
    const int nv = vBasis.count();
    const int unknowns = nu * nv;
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(unknowns, unknowns);
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(unknowns, 3);

    // Closeness: c / n * B^T B and c / n * B^T p, one point at a time over
    // its (uDegree + 1) x (vDegree + 1) non-zero functions.
    const double pointWeight = closeness / count;
    ClampedBSpline::Values bu;
    ClampedBSpline::Values bv;
    std::vector<int> index;
    std::vector<double> value;
    for (int k = 0; k < count; ++k) {
        uBasis.evaluate(u[k], 0, bu);
        vBasis.evaluate(v[k], 0, bv);
        index.clear();
        value.clear();
        for (int i = 0; i < bu.width; ++i)
            for (int j = 0; j < bv.width; ++j) {
                index.push_back((bu.first + i) * nv + bv.first + j);
                value.push_back(bu.value(0, i) * bv.value(0, j));
            }
        const double p[3] = {points[k].x - mean.x, points[k].y - mean.y, points[k].z - mean.z};
        for (std::size_t r = 0; r < index.size(); ++r) {
            const double wr = pointWeight * value[r];
            if (wr == 0.0) continue;
            for (std::size_t s = 0; s < index.size(); ++s)
                a(index[r], index[s]) += wr * value[s];
            for (int c = 0; c < 3; ++c)
                rhs(index[r], c) += wr * p[c];
        }
    }

    // Smoothing: the energies are sums of Kronecker products of the 1-D
    // Gram matrices of the basis functions and their derivatives; the
    // bending is taken relative to the points' quadric q, whose second
    // derivatives enter the right-hand side through the integrals of the
    // basis functions' derivatives.
    const double m = tolerance * membrane;
    const double b = tolerance * bending;
    if (m > 0.0 || b > 0.0) {
        const std::vector<double> u0 = uBasis.gram(0), u1 = uBasis.gram(1), u2 = uBasis.gram(2);
        const std::vector<double> v0 = vBasis.gram(0), v1 = vBasis.gram(1), v2 = vBasis.gram(2);
        for (int i = 0; i < nu; ++i)
            for (int k = 0; k < nu; ++k) {
                const std::size_t ik = static_cast<std::size_t>(i * nu + k);
                for (int j = 0; j < nv; ++j)
                    for (int l = 0; l < nv; ++l) {
                        const std::size_t jl = static_cast<std::size_t>(j * nv + l);
                        const double energy =
                            m * (u1[ik] * v0[jl] + u0[ik] * v1[jl]) +
                            b * (u2[ik] * v0[jl] + 2.0 * u1[ik] * v1[jl] + u0[ik] * v2[jl]);
                        a(i * nv + j, k * nv + l) += energy;
                    }
            }
        Eigen::Matrix3d q;  // rows: the quadric's S_uu, S_uv, S_vv
        if (b > 0.0 && quadricSecondDerivatives(points, count, u, v, mean, q)) {
            const std::vector<double> iu[3] = {uBasis.integrals(0), uBasis.integrals(1),
                                               uBasis.integrals(2)};
            const std::vector<double> iv[3] = {vBasis.integrals(0), vBasis.integrals(1),
                                               vBasis.integrals(2)};
            for (int i = 0; i < nu; ++i)
                for (int j = 0; j < nv; ++j) {
                    const double wuu =
                        iu[2][static_cast<std::size_t>(i)] * iv[0][static_cast<std::size_t>(j)];
                    const double wuv = 2.0 * iu[1][static_cast<std::size_t>(i)] *
                                       iv[1][static_cast<std::size_t>(j)];
                    const double wvv =
                        iu[0][static_cast<std::size_t>(i)] * iv[2][static_cast<std::size_t>(j)];
                    for (int c = 0; c < 3; ++c)
                        rhs(i * nv + j, c) += b * (wuu * q(0, c) + wuv * q(1, c) + wvv * q(2, c));
                }
        }
    }
    const double ridge = kRidge * a.trace() / unknowns;
    a.diagonal().array() += ridge > 0.0 ? ridge : kRidge;

    const Eigen::LLT<Eigen::MatrixXd> solver(a);
    if (solver.info() != Eigen::Success) return nullptr;
    const Eigen::MatrixXd x = solver.solve(rhs);
    if (!x.allFinite()) return nullptr;
    std::vector<NaxVector> net(static_cast<std::size_t>(unknowns));
    for (int i = 0; i < unknowns; ++i)
        net[static_cast<std::size_t>(i)] =
            NaxVector(x(i, 0) + mean.x, x(i, 1) + mean.y, x(i, 2) + mean.z);
    return new StandInNurbSurface(std::move(uBasis), std::move(vBasis), std::move(net));
}
