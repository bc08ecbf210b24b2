#pragma once
// Shared fixtures of the dense linear algebra tests: seeded random matrices
// of the kinds that break numerical code (repeated, rank-deficient,
// near-singular, block-diagonal, badly scaled), conversions to Eigen, which
// serves as the independent oracle, and a probe that tells whether the code
// under test took anything from the small-block pool.

#include <gtest/gtest.h>
#include <Eigen/Dense>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/vector.h"
#include "runtime/alloc_seam.h"
#include "runtime/bucket_pool.h"

namespace linalg_test {

inline Matrix matrixOf(int m, int n, std::initializer_list<double> values) {
    Matrix a(m, n);
    int k = 0;
    for (double x : values) {
        a[k / n][k % n] = x;
        ++k;
    }
    return a;
}

inline Vector vectorOf(std::initializer_list<double> values) {
    Vector v(static_cast<int>(values.size()));
    int i = 0;
    for (double x : values)
        v[i++] = x;
    return v;
}

// What a printout writes to the standard output.
inline std::string captured(const std::function<void()>& print) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

// The pseudo-inverse with singular values up to `cutoff` times the largest
// dropped: what a minimum-norm least-squares solve must match.
inline Eigen::MatrixXd pseudoInverse(const Eigen::MatrixXd& a, double cutoff) {
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::VectorXd s = svd.singularValues();
    Eigen::MatrixXd inverse = Eigen::MatrixXd::Zero(a.cols(), a.rows());
    for (int i = 0; i < s.size(); ++i) {
        if (s(i) > cutoff * s(0))
            inverse += svd.matrixV().col(i) * svd.matrixU().col(i).transpose() / s(i);
    }
    return inverse;
}

inline Eigen::MatrixXd toEigen(const Matrix& a) {
    Eigen::MatrixXd e(a.m(), a.n());
    for (int i = 0; i < a.m(); ++i)
        for (int j = 0; j < a.n(); ++j)
            e(i, j) = a[i][j];
    return e;
}

inline Eigen::VectorXd toEigen(const Vector& v) {
    Eigen::VectorXd e(v.dim());
    for (int i = 0; i < v.dim(); ++i)
        e(i) = v[i];
    return e;
}

inline Matrix fromEigen(const Eigen::MatrixXd& e) {
    Matrix a(static_cast<int>(e.rows()), static_cast<int>(e.cols()));
    for (int i = 0; i < a.m(); ++i)
        for (int j = 0; j < a.n(); ++j)
            a[i][j] = e(i, j);
    return a;
}

inline Vector vectorFromEigen(const Eigen::VectorXd& e) {
    Vector v(static_cast<int>(e.size()));
    for (int i = 0; i < v.dim(); ++i)
        v[i] = e(i);
    return v;
}

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    Eigen::MatrixXd matrix(int m, int n) {
        Eigen::MatrixXd a(m, n);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j)
                a(i, j) = uniform(-1.0, 1.0);
        return a;
    }
    Eigen::VectorXd vector(int n) { return matrix(n, 1).col(0); }
    // A random orthogonal n x n matrix.
    Eigen::MatrixXd orthogonal(int n) {
        return Eigen::HouseholderQR<Eigen::MatrixXd>(matrix(n, n)).householderQ();
    }

private:
    std::mt19937_64 engine_;
};

// The kinds of matrices the decompositions are checked on.
enum class Kind { Random, Repeated, RankDeficient, NearSingular, BlockDiagonal, Huge, Tiny };

inline const std::vector<Kind>& allKinds() {
    static const std::vector<Kind> kinds = {
        Kind::Random,        Kind::Repeated, Kind::RankDeficient, Kind::NearSingular,
        Kind::BlockDiagonal, Kind::Huge,     Kind::Tiny};
    return kinds;
}

inline std::string kindName(Kind kind) {
    switch (kind) {
        case Kind::Random:
            return "random";
        case Kind::Repeated:
            return "repeated";
        case Kind::RankDeficient:
            return "rank-deficient";
        case Kind::NearSingular:
            return "near-singular";
        case Kind::BlockDiagonal:
            return "block-diagonal";
        case Kind::Huge:
            return "scaled 1e150";
        case Kind::Tiny:
            return "scaled 1e-150";
    }
    return "?";
}

// The values (eigenvalues or singular values) a kind puts on the diagonal
// between its two orthogonal factors; `symmetric` allows negative ones.
inline Eigen::VectorXd spectrum(Kind kind, int p, Random& random, bool symmetric) {
    Eigen::VectorXd s(p);
    for (int i = 0; i < p; ++i) {
        switch (kind) {
            case Kind::Repeated:
                s(i) = i < 3 ? 2.0 : (symmetric ? -1.0 : 0.5);
                break;
            case Kind::RankDeficient:
                s(i) = i < (p + 1) / 2 ? random.uniform(0.5, 2.0) * (symmetric && i % 2 ? -1 : 1)
                                       : 0.0;
                break;
            case Kind::NearSingular:
                s(i) = p == 1 ? 1.0 : std::pow(10.0, -13.0 * i / (p - 1));
                break;
            default:
                s(i) = random.uniform(-1.0, 1.0);
                break;
        }
    }
    return s;
}

// A symmetric n x n matrix of the kind.
inline Eigen::MatrixXd symmetricOfKind(Kind kind, int n, Random& random) {
    switch (kind) {
        case Kind::Repeated:
        case Kind::RankDeficient:
        case Kind::NearSingular: {
            const Eigen::MatrixXd q = random.orthogonal(n);
            Eigen::MatrixXd a = q * spectrum(kind, n, random, true).asDiagonal() * q.transpose();
            return (a + a.transpose()) * 0.5;
        }
        case Kind::BlockDiagonal: {
            Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
            const int k = n / 2;
            Eigen::MatrixXd top = random.matrix(k, k);
            Eigen::MatrixXd bottom = random.matrix(n - k, n - k);
            a.topLeftCorner(k, k) = top + top.transpose();
            a.bottomRightCorner(n - k, n - k) = bottom + bottom.transpose();
            return a;
        }
        default: {
            const Eigen::MatrixXd b = random.matrix(n, n);
            const double scale = kind == Kind::Huge ? 1e150 : kind == Kind::Tiny ? 1e-150 : 1.0;
            return (b + b.transpose()) * (0.5 * scale);
        }
    }
}

// A general m x n matrix of the kind.
inline Eigen::MatrixXd generalOfKind(Kind kind, int m, int n, Random& random) {
    const int p = m < n ? m : n;
    switch (kind) {
        case Kind::Repeated:
        case Kind::RankDeficient:
        case Kind::NearSingular: {
            const Eigen::MatrixXd u = random.orthogonal(m).leftCols(p);
            const Eigen::MatrixXd v = random.orthogonal(n).leftCols(p);
            const Eigen::VectorXd s = spectrum(kind, p, random, false).cwiseAbs();
            return u * s.asDiagonal() * v.transpose();
        }
        case Kind::BlockDiagonal: {
            Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m, n);
            const int k = p / 2;
            a.topLeftCorner(k, k) = random.matrix(k, k);
            a.bottomRightCorner(m - k, n - k) = random.matrix(m - k, n - k);
            return a;
        }
        default: {
            const double scale = kind == Kind::Huge ? 1e150 : kind == Kind::Tiny ? 1e-150 : 1.0;
            return random.matrix(m, n) * scale;
        }
    }
}

// Counts what the small-block pool hands out while it lives: the module's
// pool is made private and current first, whose counter moves on every
// allocation.
class PoolProbe {
public:
    PoolProbe() {
        lumReleaseModulePool();
        int token = 0;
        void* block = lumPoolAlloc(8, &token);
        lumPoolFree(token, &block);
        private_ = alloc_seam::poolIsPrivate();
        start_ = alloc_seam::poolCounter();
    }
    bool isPrivate() const { return private_; }
    bool touched() const { return alloc_seam::poolCounter() != start_; }

private:
    bool private_ = false;
    int start_ = 0;
};

}  // namespace linalg_test
