/*
 * Factors a row-major matrix as A = U diag(w) V^T and uses the factors for least-squares
 * solutions, the pseudo-inverse and the condition number. svdDecompose scales the matrix, reduces
 * it to bidiagonal form, builds V and then U from the stored reflections, and iterates until the
 * superdiagonal is negligible. The solvers work on copies, padded with zero rows when there are
 * fewer rows than columns, and drop tiny singular values before dividing. The singular values are
 * not sorted. The 2 x 2 solver at the end is independent and uses two plane rotations instead.
 */
#include "geometry/raw_svd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "geometry/exact_scaling.h"
#include "runtime/lum_alloc.h"

namespace {

// Doubles on the stack up to N, from the heap beyond.
template <int N>
class Buffer {
public:
    // The storage is not initialised, so users must fill it before reading.
    explicit Buffer(long count) {
        if (count > N) lumMallocT(data_, static_cast<int>(count));
    }
    ~Buffer() {
        if (data_ != local_) lumFree(data_);
    }
    // data_ may point into the object's own local_, so a memberwise copy would refer to another
    // object's stack storage, or free one heap block twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    double* data() { return data_; }

private:
    double local_[N];
    double* data_ = local_;
};

// Squares its arguments without any scaling of its own; svdDecompose has scaled the whole matrix
// before the iteration calls this.
double hypotenuse(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// |x| with the sign of y (y >= 0 counts as positive).
double withSign(double x, double y) {
    return y >= 0.0 ? std::fabs(x) : -std::fabs(x);
}

// Householder bidiagonalisation with column and row scaling: the
// reflections stay in a, the diagonal goes to w, the superdiagonal to rv.
// Answers the norm used by the negligibility tests.
double bidiagonalizeScaled(int m, int n, double* a, double* w, double* rv) {
    auto A = [a, n](int i, int j) -> double& { return a[static_cast<long>(i) * n + j]; };
    double g = 0.0, scale = 0.0, anorm = 0.0;
    for (int i = 0; i < n; ++i) {
        const int l = i + 1;
        // g and scale still hold the row reflection of the previous pass, so rv[i] is the element
        // between w[i - 1] and w[i], and rv[0] is 0.
        rv[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        if (i < m) {
            for (int k = i; k < m; ++k)
                scale += std::fabs(A(k, i));
            // A column that is already zero from row i down needs no reflection; g stays 0, w[i]
            // becomes 0, and accumulateLeft recognises the case by that zero.
            if (scale != 0.0) {
                for (int k = i; k < m; ++k) {
                    A(k, i) /= scale;
                    s += A(k, i) * A(k, i);
                }
                double f = A(i, i);
                // g gets the sign opposite to f so that f - g adds magnitudes and loses no digits.
                // For a column (3, 4), scale is 7, g is -5/7, w[i] becomes -5 and the stored
                // reflection vector, once scaled back, is (8, 4).
                g = -withSign(std::sqrt(s), f);
                // h is minus half the squared length of the reflection vector, and it also equals
                // g (f - g). The accumulation steps rebuild it from that product, so it need not
                // be stored.
                const double h = f * g - s;
                A(i, i) = f - g;
                for (int j = l; j < n; ++j) {
                    double sum = 0.0;
                    for (int k = i; k < m; ++k)
                        sum += A(k, i) * A(k, j);
                    f = sum / h;
                    for (int k = i; k < m; ++k)
                        A(k, j) += f * A(k, i);
                }
                for (int k = i; k < m; ++k)
                    A(k, i) *= scale;
            }
        }
        w[i] = scale * g;
        g = s = scale = 0.0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; ++k)
                scale += std::fabs(A(i, k));
            if (scale != 0.0) {
                for (int k = l; k < n; ++k) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                const double f = A(i, l);
                g = -withSign(std::sqrt(s), f);
                const double h = f * g - s;
                A(i, l) = f - g;
                // rv[l] onwards serves as scratch here. Each of these entries gets its final value
                // at the start of its own later pass.
                for (int k = l; k < n; ++k)
                    rv[k] = A(i, k) / h;
                for (int j = l; j < m; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += A(j, k) * A(i, k);
                    for (int k = l; k < n; ++k)
                        A(j, k) += sum * rv[k];
                }
                for (int k = l; k < n; ++k)
                    A(i, k) *= scale;
            }
        }
        // The largest sum of a diagonal element and its superdiagonal neighbour becomes the
        // yardstick against which diagonalize calls an element negligible.
        const double size = std::fabs(w[i]) + std::fabs(rv[i]);
        if (size > anorm) anorm = size;
    }
    return anorm;
}

// Accumulates the right transformations into v.
void accumulateRight(int n, const double* a, const double* rv, double* v) {
    auto A = [a, n](int i, int j) { return a[static_cast<long>(i) * n + j]; };
    auto V = [v, n](int i, int j) -> double& { return v[static_cast<long>(i) * n + j]; };
    double g = 0.0;
    int l = n;
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0) {
                // Column i of V briefly holds the reflection vector divided by h, until the loop
                // below clears it. Dividing twice avoids forming the product A(i, l) * g, which
                // could underflow.
                for (int j = l; j < n; ++j)
                    V(j, i) = (A(i, j) / A(i, l)) / g;
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < n; ++k)
                        s += A(i, k) * V(k, j);
                    for (int k = l; k < n; ++k)
                        V(k, j) += s * V(k, i);
                }
            }
            for (int j = l; j < n; ++j)
                V(i, j) = V(j, i) = 0.0;
        }
        V(i, i) = 1.0;
        g = rv[i];
        l = i;
    }
}

// Accumulates the left transformations into a itself.
void accumulateLeft(int m, int n, double* a, const double* w) {
    auto A = [a, n](int i, int j) -> double& { return a[static_cast<long>(i) * n + j]; };
    for (int i = n - 1; i >= 0; --i) {
        const int l = i + 1;
        double g = w[i];
        for (int j = l; j < n; ++j)
            A(i, j) = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < n; ++j) {
                double s = 0.0;
                for (int k = l; k < m; ++k)
                    s += A(k, i) * A(k, j);
                // A(i, i) times w[i] is the h of the bidiagonalisation, here divided out in two
                // steps. The sum can start at l because A(i, j) has just been cleared.
                const double f = (s / A(i, i)) * g;
                for (int k = i; k < m; ++k)
                    A(k, j) += f * A(k, i);
            }
            // Together with the 1 added below, this turns the stored vector into a column of U.
            // The vector (8, 4) with w = -5 gives (-0.6, -0.8), and multiplying by -5 restores the
            // original (3, 4).
            for (int j = i; j < m; ++j)
                A(j, i) *= g;
        } else {
            for (int j = i; j < m; ++j)
                A(j, i) = 0.0;
        }
        A(i, i) += 1.0;
    }
}

// Rotates columns p and q of an r x n row-major array.
void rotateColumnPair(double* x, int rows, int n, int p, int q, double c, double s) {
    for (int j = 0; j < rows; ++j) {
        double* row = x + static_cast<long>(j) * n;
        const double y = row[p];
        const double z = row[q];
        row[p] = y * c + z * s;
        row[q] = z * c - y * s;
    }
}

// Implicit-shift QR on the bidiagonal (w, rv), rotating the columns of a
// and v, at most 30 iterations per value.
void diagonalize(int m, int n, double* a, double* w, double* rv, double* v, double anorm) {
    // Values are settled from the last to the first. Every rotation of the bidiagonal is applied
    // to the columns of a or v as well, which keeps the product U diag(w) V^T unchanged.
    for (int k = n - 1; k >= 0; --k) {
        for (int its = 0; its < 30; ++its) {
            // The block k ends at starts at l; cancel when w[l-1] is
            // negligible. l = 0 always ends the search (rv[0] is 0).
            bool cancel = true;
            int l = k;
            for (; l >= 0; --l) {
                // Negligible means that adding the element to anorm does not change anorm in
                // double arithmetic. Testing l == 0 first also keeps w[l - 1] within the array.
                if (l == 0 || std::fabs(rv[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[l - 1]) + anorm == anorm) break;
            }
            if (cancel) {
                const int nm = l - 1;
                // With w[l - 1] negligible, rv[l] can be rotated away. Starting from c = 0 and s =
                // 1 takes rv[l] out whole, and the rotations pass the remainder along the row
                // until it is negligible or the block ends.
                double c = 0.0, s = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * rv[i];
                    rv[i] = c * rv[i];
                    if (std::fabs(f) + anorm == anorm) break;
                    const double g = w[i];
                    const double h = hypotenuse(f, g);
                    w[i] = h;
                    c = g / h;
                    s = -f / h;
                    rotateColumnPair(a, m, n, nm, i, c, s);
                }
            }
            double z = w[k];
            if (l == k) {
                // The value stands alone now. Singular values are reported non-negative, so a
                // negative one is flipped together with its column of V, which leaves the product
                // as it was.
                if (z < 0.0) {
                    w[k] = -z;
                    for (int j = 0; j < n; ++j)
                        v[static_cast<long>(j) * n + k] = -v[static_cast<long>(j) * n + k];
                }
                break;
            }
            // The message does not end the loop: the last sweep still runs and work goes on with
            // the next k.
            if (its == 29) std::fprintf(stderr, " no convergence when k=%d\n", k);
            double x = w[l];
            const int nm = k - 1;
            double y = w[nm];
            double g = rv[nm];
            double h = rv[k];
            // The shift comes from the trailing 2 x 2 block. The search found w[l] to w[k - 1] and
            // rv[l + 1] to rv[k] not negligible, which is why h, y and x can serve as divisors.
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hypotenuse(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + withSign(g, f))) - h)) / x;
            double c = 1.0, s = 1.0;
            // Each pass makes two rotations: the first acts on columns of V and pushes an unwanted
            // element below the diagonal, the second acts on columns of U and moves it to the next
            // row, until it leaves the block at k.
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = hypotenuse(f, h);
                rv[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                rotateColumnPair(v, n, n, j, i, c, s);
                z = hypotenuse(f, h);
                w[j] = z;
                // With z = 0 there is nothing to rotate away and any rotation will do, so the
                // previous c and s are kept rather than dividing by zero.
                if (z != 0.0) {
                    c = f / z;
                    s = h / z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotateColumnPair(a, m, n, j, i, c, s);
            }
            // The first pass stored the length of the shift vector in rv[l], which is no element
            // of the matrix, so it is cleared. f and x are the last superdiagonal and diagonal
            // elements of the block.
            rv[l] = 0.0;
            rv[k] = f;
            w[k] = x;
        }
    }
}

// A copied into a rows x n buffer, padded with zero rows below.
void copyPadded(int m, int n, const double* a, int rows, double* out) {
    std::memcpy(out, a, sizeof(double) * m * n);
    std::memset(out + static_cast<long>(m) * n, 0, sizeof(double) * (rows - m) * n);
}

}  // namespace

// Overwrites a with the m x n U; w takes n values and v takes n x n. Fewer rows than columns is
// refused with false. With n <= 0 and m >= n it answers true and writes nothing.
bool svdDecompose(int m, int n, double* a, double* w, double* v) {
    if (m < n || n <= 0) return m >= n;
    const long count = static_cast<long>(m) * n;
    double largest = 0.0;
    for (long i = 0; i < count; ++i) {
        const double x = std::fabs(a[i]);
        if (x > largest) largest = x;
    }
    // A common factor changes only the singular values, not U or V, so dividing w by it at the end
    // undoes the scaling completely.
    const double scale = exactScaleFor(largest);
    if (scale != 1.0) {
        for (long i = 0; i < count; ++i)
            a[i] *= scale;
    }
    Buffer<32> rv(n);
    const double anorm = bidiagonalizeScaled(m, n, a, w, rv.data());
    accumulateRight(n, a, rv.data(), v);
    accumulateLeft(m, n, a, w);
    diagonalize(m, n, a, w, rv.data(), v, anorm);
    if (scale != 1.0) {
        for (int j = 0; j < n; ++j)
            w[j] /= scale;
    }
    return true;
}

// Forms x = V diag(1 / w) U^T b. A zero in w contributes nothing instead of dividing by zero,
// which selects the shortest of the least-squares solutions. b is fully read before x is written,
// so the two may be the same array.
void svdBackSubstitute(int m, int n, const double* u, const double* w, const double* v,
                       const double* b, double* x) {
    Buffer<32> tmp(n);
    double* t = tmp.data();
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        if (w[j] != 0.0) {
            for (int i = 0; i < m; ++i)
                s += u[static_cast<long>(i) * n + j] * b[i];
            s /= w[j];
        }
        t[j] = s;
    }
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int k = 0; k < n; ++k)
            s += v[static_cast<long>(j) * n + k] * t[k];
        x[j] = s;
    }
}

void svdTruncate(int n, double* w, double fraction) {
    double wmax = 0.0;
    for (int j = 0; j < n; ++j)
        if (w[j] > wmax) wmax = w[j];
    for (int j = 0; j < n; ++j)
        if (fraction > w[j] / wmax) w[j] = 0.0;
}

void svdSolve(int m, int n, const double* a, const double* b, double* x) {
    if (n <= 0) return;
    // A system with fewer equations than unknowns is made square with zero rows, since
    // svdDecompose needs rows >= n. The right-hand side gets matching zeros because the back
    // substitution reads all rows of it.
    const int rows = m > n ? m : n;
    Buffer<1024> copy(static_cast<long>(rows) * n);
    Buffer<1024> v(static_cast<long>(n) * n);
    Buffer<32> w(n);
    Buffer<64> rhs(rows);
    copyPadded(m, n, a, rows, copy.data());
    std::memcpy(rhs.data(), b, sizeof(double) * m);
    std::memset(rhs.data() + m, 0, sizeof(double) * (rows - m));
    svdDecompose(rows, n, copy.data(), w.data(), v.data());
    svdTruncate(n, w.data(), 1e-12);
    svdBackSubstitute(rows, n, copy.data(), w.data(), v.data(), rhs.data(), x);
}

// Works on a copy of a in fixed arrays, with the caller choosing the cut-off fraction.
void svdSolve3x3(const double* a, const double* b, double* x, double fraction) {
    double u[9];
    double v[9];
    double w[3];
    std::memcpy(u, a, sizeof(u));
    svdDecompose(3, 3, u, w, v);
    svdTruncate(3, w, fraction);
    svdBackSubstitute(3, 3, u, w, v, b, x);
}

void svdPseudoInverse(int m, int n, const double* a, double* out) {
    if (n <= 0) return;
    const int rows = m > n ? m : n;
    Buffer<1024> copy(static_cast<long>(rows) * n);
    Buffer<1024> v(static_cast<long>(n) * n);
    Buffer<32> w(n);
    copyPadded(m, n, a, rows, copy.data());
    svdDecompose(rows, n, copy.data(), w.data(), v.data());
    svdTruncate(n, w.data(), 1e-12);
    const double* u = copy.data();
    for (int j = 0; j < n; ++j) {
        // out is n x m, row-major. Only the first m rows of U are read, so the columns belonging
        // to padded rows never reach the result.
        for (int i = 0; i < m; ++i) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) {
                if (w.data()[k] != 0.0)
                    s += v.data()[static_cast<long>(j) * n + k] *
                         (u[static_cast<long>(i) * n + k] / w.data()[k]);
            }
            out[static_cast<long>(j) * m + i] = s;
        }
    }
}

// w receives the n singular values as computed, without truncation. For n <= 0 it is not touched.
double svdConditionNumber(int m, int n, const double* a, double* w) {
    if (n <= 0) return std::numeric_limits<double>::infinity();
    const int rows = m > n ? m : n;
    Buffer<1024> copy(static_cast<long>(rows) * n);
    Buffer<1024> v(static_cast<long>(n) * n);
    copyPadded(m, n, a, rows, copy.data());
    svdDecompose(rows, n, copy.data(), w, v.data());
    double largest = w[0];
    double smallest = w[0];
    for (int j = 1; j < n; ++j) {
        if (w[j] > largest) largest = w[j];
        if (w[j] < smallest) smallest = w[j];
    }
    // This covers the zero matrix too, where the ratio would be 0 / 0.
    if (smallest == 0.0) return std::numeric_limits<double>::infinity();
    return largest / smallest;
}

// Solves m x = p in place, with m row-major: one rotation makes m symmetric, a second one
// diagonalises it. On success p holds the solution and m the diagonal values h and l. On false m
// is diagonal as well, but p is not a solution.
bool solve2x2Rotations(double* m, double* p) {
    const double skew = m[2] - m[1];
    if (skew * skew >= 1e-20) {
        const double trace = m[0] + m[3];
        // Rotating the rows by the angle whose tangent is skew / trace makes the off-diagonal
        // elements equal. For {0, -1, 1, 0} the skew is 2 and the trace 0, so cs = 0, sn = 1 and m
        // becomes the identity. p turns with the rows to keep the system equivalent.
        const double r = std::sqrt(skew * skew + trace * trace);
        const double cs = trace / r;
        const double sn = skew / r;
        const double r0[2] = {m[0], m[1]};
        const double r1[2] = {m[2], m[3]};
        m[0] = cs * r0[0] + sn * r1[0];
        m[1] = cs * r0[1] + sn * r1[1];
        m[2] = cs * r1[0] - sn * r0[0];
        m[3] = cs * r1[1] - sn * r0[1];
        const double p0 = p[0];
        const double p1 = p[1];
        p[0] = cs * p0 + sn * p1;
        p[1] = cs * p1 - sn * p0;
    }
    const double t = m[1] + m[2];
    double cosT = 1.0;
    double sinT = 0.0;
    if (!(t * t < 1e-20)) {
        const double q = m[0] - m[3];
        // f is the absolute cosine of twice the angle, and the half-angle formulas keep the
        // rotation within 45 degrees. {2, 1, 1, 2} has q = 0, so sine and cosine are both 0.707,
        // giving h = 3 and l = 1.
        const double f = std::fabs(q) / std::sqrt(t * t + q * q);
        sinT = std::sqrt((1.0 - f) / 2.0);
        if (q * t < 0.0) sinT = -sinT;
        cosT = std::sqrt((f + 1.0) / 2.0);
    }
    const double h = sinT * (sinT * m[3] + cosT * m[2]) + cosT * (sinT * m[1] + cosT * m[0]);
    const double l = cosT * (cosT * m[3] - sinT * m[2]) - sinT * (cosT * m[1] - sinT * m[0]);
    m[0] = h;
    m[3] = l;
    m[1] = m[2] = 0.0;
    if (h * l == 0.0) return false;
    // p is projected on the two eigenvectors, divided by their values and rotated back. With h = 3
    // and l = 1 as above, p = (3, 3) gives u = 1.414, w = 0 and the solution (1, 1).
    const double u = (sinT * p[1] + cosT * p[0]) / h;
    const double w = (cosT * p[1] - sinT * p[0]) / l;
    p[0] = cosT * u - sinT * w;
    p[1] = sinT * u + cosT * w;
    return true;
}
