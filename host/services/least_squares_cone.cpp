#include "host/services/least_squares_cone.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;
using Vector6d = Eigen::Matrix<double, 6, 1>;
using Matrix6d = Eigen::Matrix<double, 6, 6>;

// Half angles this close to 0 or pi / 2 are a cylinder or a plane.
constexpr double kLeast = 1e-3;
constexpr double kMost = std::numbers::pi / 2.0 - 1e-3;
// An apex farther from the points' centroid than this many times their
// spread makes a cone that differs from a cylinder or a plane only by what
// the noise hides: a cylinder is the limit of cones whose apex runs away
// along the axis, a plane that of cones whose apex runs away across it.
constexpr double kFarthestApex = 20.0;
// A cone must fit clearly better than the points' own plane (root mean
// square distance at most half the plane's): a nearly flat cone can follow
// a plane's noise a little better than the plane does.
constexpr double kPlaneGain = 0.5;

struct Cone {
    Vector3d apex;
    Vector3d axis;  // unit
    double angle;
};

// Distance of q to the double cone's surface.
double distance(const Cone& cone, const Vector3d& q) {
    const Vector3d w = q - cone.apex;
    const double h = w.dot(cone.axis);
    const double r = (w - h * cone.axis).norm();
    return r * std::cos(cone.angle) - std::fabs(h) * std::sin(cone.angle);
}

double squaredError(const Cone& cone, const std::vector<Vector3d>& q) {
    double sum = 0.0;
    for (const Vector3d& p : q) {
        const double d = distance(cone, p);
        sum += d * d;
    }
    return sum;
}

// Two unit vectors across the unit vector d.
void across(const Vector3d& d, Vector3d& e1, Vector3d& e2) {
    const Vector3d seed = std::fabs(d.x()) < 0.9 ? Vector3d::UnitX() : Vector3d::UnitY();
    e1 = d.cross(seed).normalized();
    e2 = d.cross(e1);
}

// The cone about the axis line (origin, d) whose half angle fits the
// points' profile best: the slope of r against |h| through the apex at the
// line's point where the profile's straight line meets r = 0.
bool startAbout(const Vector3d& origin, const Vector3d& d, const std::vector<Vector3d>& q,
                Cone& cone) {
    double sh = 0.0, sr = 0.0, shh = 0.0, shr = 0.0;
    for (const Vector3d& p : q) {
        const Vector3d w = p - origin;
        const double h = w.dot(d);
        const double r = (w - h * d).norm();
        sh += h;
        sr += r;
        shh += h * h;
        shr += h * r;
    }
    const double n = static_cast<double>(q.size());
    const double var = shh - sh * sh / n;
    if (!(var > 0.0)) return false;
    const double g = (shr - sh * sr / n) / var;  // dr / dh
    if (!std::isfinite(g) || std::fabs(g) < 1e-6) return false;
    const double a = (sr - g * sh) / n;  // r at h = 0
    const double h0 = -a / g;            // where the profile meets the axis
    cone.apex = origin + h0 * d;
    cone.axis = g > 0.0 ? d : Vector3d(-d);
    cone.angle = std::atan(std::fabs(g));
    return cone.angle > kLeast && cone.angle < kMost;
}

// Levenberg-Marquardt on (apex, two axis turns, angle) with forward
// differences; the axis turns are taken about the current axis each step.
Cone refineCone(Cone cone, const std::vector<Vector3d>& q) {
    const std::size_t n = q.size();
    std::vector<double> r(n), r2(n);
    Eigen::MatrixXd jac(n, 6);
    auto residuals = [&](const Cone& c, std::vector<double>& out) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = distance(c, q[i]);
            sum += out[i] * out[i];
        }
        return sum;
    };
    auto moved = [](const Cone& c, const Vector6d& step) {
        Vector3d e1, e2;
        across(c.axis, e1, e2);
        Cone next;
        next.apex = c.apex + step.head<3>();
        next.axis = (c.axis + step[3] * e1 + step[4] * e2).normalized();
        next.angle = std::clamp(c.angle + step[5], kLeast / 2.0, kMost + kLeast / 2.0);
        return next;
    };
    double error = residuals(cone, r);
    double lambda = 1e-3;
    const double h = 1e-7;
    for (int iteration = 0; iteration < 50; ++iteration) {
        for (int k = 0; k < 6; ++k) {
            Vector6d step = Vector6d::Zero();
            step[k] = h;
            const Cone probe = moved(cone, step);
            for (std::size_t i = 0; i < n; ++i)
                jac(static_cast<Eigen::Index>(i), k) = (distance(probe, q[i]) - r[i]) / h;
        }
        const Matrix6d jtj = jac.transpose() * jac;
        Vector6d jtr = Vector6d::Zero();
        for (std::size_t i = 0; i < n; ++i)
            jtr += jac.row(static_cast<Eigen::Index>(i)).transpose() * r[i];
        bool improved = false;
        for (int tries = 0; tries < 10 && !improved; ++tries) {
            Matrix6d damped = jtj;
            for (int k = 0; k < 6; ++k)
                damped(k, k) += lambda * std::max(jtj(k, k), 1e-12);
            const Vector6d step = damped.ldlt().solve(-jtr);
            if (!step.allFinite()) break;
            const Cone next = moved(cone, step);
            const double nextError = residuals(next, r2);
            if (nextError < error) {
                const double gain = error - nextError;
                cone = next;
                r.swap(r2);
                error = nextError;
                lambda = std::max(lambda / 10.0, 1e-12);
                improved = true;
                if (gain <= 1e-14 * (error + 1e-300)) return cone;
            } else {
                lambda *= 10.0;
            }
        }
        if (!improved) break;
    }
    return cone;
}

}  // namespace

int fitLeastSquaresCone(const std::vector<double>& xyz, bool refine, ConeFitResult& out) {
    const std::size_t n = xyz.size() / 3;
    if (n < 6) return -1;
    Vector3d centroid = Vector3d::Zero();
    for (std::size_t i = 0; i < n; ++i)
        centroid += Vector3d(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    centroid /= static_cast<double>(n);
    double spread = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        spread += (Vector3d(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]) - centroid).squaredNorm();
    const double scale = std::sqrt(spread / static_cast<double>(n));
    if (!(scale > 0.0) || !std::isfinite(scale)) return -2;
    std::vector<Vector3d> q(n);
    for (std::size_t i = 0; i < n; ++i)
        q[i] = (Vector3d(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]) - centroid) / scale;

    // The algebraic quadric x'Ax + 2b'x + c = 0 of least algebraic error.
    Eigen::Matrix<double, 10, 10> moments = Eigen::Matrix<double, 10, 10>::Zero();
    for (const Vector3d& p : q) {
        Eigen::Matrix<double, 10, 1> row;
        row << p.x() * p.x(), p.y() * p.y(), p.z() * p.z(), 2 * p.x() * p.y(), 2 * p.x() * p.z(),
            2 * p.y() * p.z(), 2 * p.x(), 2 * p.y(), 2 * p.z(), 1.0;
        moments += row * row.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, 10, 10>> quadric(moments);
    const auto v = quadric.eigenvectors().col(0);
    Matrix3d a;
    a << v[0], v[3], v[4], v[3], v[1], v[5], v[4], v[5], v[2];
    const Vector3d b(v[6], v[7], v[8]);
    Eigen::SelfAdjointEigenSolver<Matrix3d> principal(a);
    Vector3d centre = Vector3d::Zero();
    bool hasCentre = false;
    Eigen::FullPivLU<Matrix3d> lu(a);
    if (lu.isInvertible()) {
        centre = lu.solve(-b);
        hasCentre = centre.allFinite() && centre.norm() < 1e6;
    }

    // Every start, unrefined; the two best are refined (the right axis
    // gives a start far better than the wrong ones).
    std::vector<std::pair<double, Cone>> starts;
    for (int k = 0; k < 3; ++k) {
        const Vector3d d = principal.eigenvectors().col(k).normalized();
        const Vector3d origins[2] = {hasCentre ? centre : Vector3d(Vector3d::Zero()),
                                     Vector3d(Vector3d::Zero())};
        for (const Vector3d& origin : origins) {
            Cone start;
            if (startAbout(origin, d, q, start)) starts.emplace_back(squaredError(start, q), start);
        }
    }
    std::sort(starts.begin(), starts.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    if (starts.size() > 2) starts.resize(2);
    bool found = false;
    Cone best{};
    double bestError = std::numeric_limits<double>::infinity();
    for (const auto& [startError, start] : starts) {
        const Cone cone = refine ? refineCone(start, q) : start;
        if (!(cone.angle > kLeast && cone.angle < kMost) || !cone.apex.allFinite() ||
            !cone.axis.allFinite() || cone.apex.norm() > kFarthestApex)
            continue;
        const double error = refine ? squaredError(cone, q) : startError;
        if (error < bestError) {
            bestError = error;
            best = cone;
            found = true;
        }
    }
    if (!found) return -2;
    // The plane of least squares: its mean squared distance is the smallest
    // eigenvalue of the points' covariance.
    Matrix3d covariance = Matrix3d::Zero();
    for (const Vector3d& p : q)
        covariance += p * p.transpose();
    covariance /= static_cast<double>(n);
    const double planeError = Eigen::SelfAdjointEigenSolver<Matrix3d>(covariance).eigenvalues()[0];
    const double coneError = bestError / static_cast<double>(n);
    if (!(coneError < kPlaneGain * kPlaneGain * std::max(planeError, 0.0))) return -2;

    // The axis towards the points.
    double side = 0.0;
    for (const Vector3d& p : q)
        side += (p - best.apex).dot(best.axis);
    if (side < 0.0) best.axis = -best.axis;
    const Vector3d apex = centroid + scale * best.apex;
    for (int k = 0; k < 3; ++k) {
        out.apex[k] = apex[k];
        out.axis[k] = best.axis[k];
    }
    out.halfAngle = best.angle;
    out.rms = scale * std::sqrt(bestError / static_cast<double>(n));
    return 0;
}
