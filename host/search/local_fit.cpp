#include "host/search/local_fit.h"

#include <algorithm>
#include <cmath>

#include <Eigen/Eigenvalues>

namespace {

// Eigenvalues closer than this share of the matrix's spread count as close.
constexpr double kCloseEigenvalues = 1e-3;

// The fit over positions given one by one by `at(j)`, j = 0..count - 1.
template <class PositionAt>
LocalFit fit(int count, PositionAt at) {
    LocalFit f;
    f.count = std::max(count, 0);
    if (count < 3) {
        f.status = LocalFit::Status::TooFewPoints;
        return f;
    }
    // Two passes: the mean first, then the covariance of the centred
    // positions, which keeps far-from-origin clouds accurate.
    // The sums live in locals, not an array: a large neighbourhood (a
    // normal fixed from thousands of points) then adds at the speed of the
    // loads instead of through a store and a reload per coordinate. The
    // additions and their order are the same.
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int j = 0; j < count; ++j) {
        const double* p = at(j);
        sx += p[0];
        sy += p[1];
        sz += p[2];
    }
    const double centroid[3] = {sx / count, sy / count, sz / count};
    double c00 = 0.0, c01 = 0.0, c02 = 0.0, c11 = 0.0, c12 = 0.0, c22 = 0.0;
    for (int j = 0; j < count; ++j) {
        const double* p = at(j);
        const double dx = p[0] - centroid[0];
        const double dy = p[1] - centroid[1];
        const double dz = p[2] - centroid[2];
        c00 += dx * dx;
        c01 += dx * dy;
        c02 += dx * dz;
        c11 += dy * dy;
        c12 += dy * dz;
        c22 += dz * dz;
    }
    Eigen::Matrix3d covariance;
    covariance << c00, c01, c02, c01, c11, c12, c02, c12, c22;
    covariance /= count;
    if (!std::isfinite(centroid[0]) || !std::isfinite(centroid[1]) || !std::isfinite(centroid[2]) ||
        !covariance.allFinite()) {
        f.status = LocalFit::Status::NotFinite;
        return f;
    }
    std::copy(centroid, centroid + 3, f.centroid);

    // Eigen's closed form first (several times faster); its eigenvectors
    // lose accuracy when two eigenvalues come close, so then the iterative
    // solver (tridiagonal QR) decides. The choice depends only on the
    // covariance, so a fit is the same every time.
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver;
    solver.computeDirect(covariance);
    if (solver.info() == Eigen::Success) {
        const Eigen::Vector3d& v = solver.eigenvalues();
        const double spread = std::fabs(v[2]) + std::fabs(v[0]);
        if (!(std::min(v[1] - v[0], v[2] - v[1]) > kCloseEigenvalues * spread))
            solver.compute(covariance);
    } else {
        solver.compute(covariance);
    }
    Eigen::Vector3d values = solver.eigenvalues();  // ascending
    Eigen::Matrix3d vectors = solver.eigenvectors();
    if (solver.info() != Eigen::Success || !values.allFinite() || !vectors.allFinite()) {
        f.status = LocalFit::Status::NotFinite;
        return f;
    }
    // Signs: the largest component of axes 0 and 2 positive; axis 1 completes
    // a right-handed frame.
    for (int i : {0, 2}) {
        Eigen::Index largest = 0;
        for (Eigen::Index a = 1; a < 3; ++a) {
            if (std::fabs(vectors(a, i)) > std::fabs(vectors(largest, i))) largest = a;
        }
        if (vectors(largest, i) < 0.0) vectors.col(i) = -vectors.col(i);
    }
    vectors.col(1) = vectors.col(2).cross(vectors.col(0)).normalized();
    for (int i = 0; i < 3; ++i) {
        f.eigenvalues[i] = std::max(values[i], 0.0);
        for (int a = 0; a < 3; ++a)
            f.axes[i][a] = vectors(a, i);
    }

    const double total = f.eigenvalues[0] + f.eigenvalues[1] + f.eigenvalues[2];
    if (!(f.eigenvalues[2] > 0.0)) {
        f.status = LocalFit::Status::Coincident;
        return f;
    }
    if (f.eigenvalues[1] <= 1e-12 * f.eigenvalues[2]) {
        f.status = LocalFit::Status::Collinear;
        return f;
    }
    f.status = LocalFit::Status::Ok;
    std::copy(f.axes[0], f.axes[0] + 3, f.normal);
    f.curvature = std::min(f.eigenvalues[0] / total, 1.0 / 3.0);
    f.score = static_cast<int>(std::lround(32767.0 * std::min(3.0 * f.curvature, 1.0)));
    return f;
}

}  // namespace

LocalFit LocalFit::ofPoints(const double* xyz, int count) {
    if (xyz == nullptr) count = std::min(count, 0);
    return fit(count, [xyz](int j) { return xyz + 3 * static_cast<std::size_t>(j); });
}

LocalFit LocalFit::ofNeighbours(const PointIndex& index, const NeighbourList& list, int limit) {
    const int count = limit < 0 ? list.size() : std::min(limit, list.size());
    return fit(count, [&](int j) { return index.positionAt(list[j].slot); });
}

void symmetricEigenvalues(const double m[3][3], double values[3]) {
    Eigen::Matrix3d a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a(r, c) = m[r][c];
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(a, Eigen::EigenvaluesOnly);
    for (int i = 0; i < 3; ++i)
        values[i] = solver.eigenvalues()[i];
}
