#include "host/services/stand_in_nurb_utils.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/services/clamped_bspline.h"
#include "host/services/stand_in_nurb_surface.h"

namespace {

constexpr double kRidge = 1e-12;

bool usable(double w) {
    return std::isfinite(w) && w >= 0.0;
}

// The points' polynomial surface: the least-squares polynomial of total
// degree `degree` in the centred parameters x = u - 0.5, y = v - 0.5, one
// coefficient row (x, y, z) per monomial x^i y^j (i + j <= degree, in the
// order of monomials()); false when the points do not determine one.
struct Monomial {
    int i, j;
};

std::vector<Monomial> monomials(int degree) {
    std::vector<Monomial> out;
    for (int total = 0; total <= degree; ++total)
        for (int j = 0; j <= total; ++j)
            out.push_back({total - j, j});
    return out;
}

bool pointPolynomial(const NaxVector* points, int count, const double* u, const double* v,
                     const NaxVector& mean, const std::vector<Monomial>& terms,
                     Eigen::MatrixX3d& out) {
    const Eigen::Index n = static_cast<Eigen::Index>(terms.size());
    Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(n, n);
    Eigen::MatrixX3d r = Eigen::MatrixX3d::Zero(n, 3);
    Eigen::VectorXd f(n);
    for (int k = 0; k < count; ++k) {
        // Centred parameters keep the system well conditioned.
        const double x = std::clamp(u[k], 0.0, 1.0) - 0.5;
        const double y = std::clamp(v[k], 0.0, 1.0) - 0.5;
        for (Eigen::Index t = 0; t < n; ++t)
            f(t) = std::pow(x, terms[static_cast<std::size_t>(t)].i) *
                   std::pow(y, terms[static_cast<std::size_t>(t)].j);
        normal.selfadjointView<Eigen::Lower>().rankUpdate(f);
        r += f *
             Eigen::RowVector3d(points[k].x - mean.x, points[k].y - mean.y, points[k].z - mean.z);
    }
    normal = normal.selfadjointView<Eigen::Lower>();
    const Eigen::LDLT<Eigen::MatrixXd> solver(normal);
    if (solver.info() != Eigen::Success || !(solver.rcond() > 1e-12)) return false;
    out = solver.solve(r);
    return out.allFinite();
}

// Adds to the right-hand side the cross term of the bending energy with
// the prior polynomial P (coefficients c over `terms`): for control point
// (I, J), b times the integral of
//   N_I'' N_J P_uu + 2 N_I' N_J' P_uv + N_I N_J'' P_vv,
// whose parts separate into moments of the 1-D basis functions.
void addPriorBending(const ClampedBSpline& uBasis, const ClampedBSpline& vBasis,
                     const std::vector<Monomial>& terms, const Eigen::MatrixX3d& c, double b,
                     Eigen::MatrixXd& rhs) {
    const int nu = uBasis.count();
    const int nv = vBasis.count();
    for (std::size_t t = 0; t < terms.size(); ++t) {
        const int i = terms[t].i;
        const int j = terms[t].j;
        // (factor, u derivative, u power, v derivative, v power) of the
        // monomial's three second derivatives.
        const struct {
            double factor;
            int du, pu, dv, pv;
        } parts[3] = {{static_cast<double>(i * (i - 1)), 2, i - 2, 0, j},
                      {2.0 * i * j, 1, i - 1, 1, j - 1},
                      {static_cast<double>(j * (j - 1)), 0, i, 2, j - 2}};
        for (const auto& part : parts) {
            if (part.factor == 0.0) continue;
            const std::vector<double> mu = uBasis.moments(part.du, part.pu);
            const std::vector<double> mv = vBasis.moments(part.dv, part.pv);
            const Eigen::Index row = static_cast<Eigen::Index>(t);
            for (int a = 0; a < nu; ++a)
                for (int e = 0; e < nv; ++e) {
                    const double w = b * part.factor * mu[static_cast<std::size_t>(a)] *
                                     mv[static_cast<std::size_t>(e)];
                    rhs.row(a * nv + e) += w * c.row(row);
                }
        }
    }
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
        if (!isFinite(points[k]) || !std::isfinite(u[k]) || !std::isfinite(v[k])) return nullptr;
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
        // The prior: the points' cubic, or their quadric when they
        // determine no cubic (too few, or on a cubic curve of the square).
        for (const int degree : {3, 2}) {
            const std::vector<Monomial> terms = monomials(degree);
            Eigen::MatrixX3d c;
            if (b > 0.0 && pointPolynomial(points, count, u, v, mean, terms, c)) {
                addPriorBending(uBasis, vBasis, terms, c, b, rhs);
                break;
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
