#include "host/services/stand_in_nurb_utils.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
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
    // Gram matrices of the basis functions and their derivatives.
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
