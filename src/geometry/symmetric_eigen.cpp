/*
 * Solves symmetric eigenproblems by bringing the matrix to tridiagonal form and rotating the
 * off-diagonal elements away. The general route scales a copy, reduces it with Householder
 * reflections, multiplies these out into q and lets the QR sweeps work on the diagonal and the
 * columns of q together. The 3 x 3 route gets its tridiagonal form from a single rotation and
 * joins the same iteration. q has to hold its starting basis before the sweeps, because they
 * multiply onto what it contains; sorting comes last and moves values and columns alike.
 */
#include "geometry/symmetric_eigen.h"

#include <cfloat>
#include <cmath>

#include "geometry/exact_scaling.h"
#include "geometry/householder.h"
#include "geometry/matrix.h"
#include "geometry/matrix_math_check.h"
#include "geometry/scratch_matrix.h"
#include "geometry/stable_order.h"

namespace {

// The off-diagonal element is negligible against its two diagonal
// neighbours, or infinite.
bool negligible(double e, double d0, double d1) {
    // A NaN fails all three comparisons, so its block runs into the sweep limit. With both
    // neighbours 1 the threshold is 4.5e-16.
    return std::fabs(e) < 2.25e-16 * (std::fabs(d0) + std::fabs(d1)) || e > DBL_MAX || e < -DBL_MAX;
}

// One implicit QR sweep with Wilkinson shift on the block lo..hi.
void qrSweep(double* d, double* e, int lo, int hi, Matrix* q) {
    // The shift mu is the eigenvalue of the trailing 2 x 2 block closer to d[hi]; giving the root
    // the sign of delta avoids cancellation in the denominator. For d = {2, 2} and e = {1}, delta
    // is 0 and mu = 2 - 1 / 1 = 1; the single rotation then leaves d = {3, 1} and e = {0}, up to
    // rounding.
    const double delta = (d[hi - 1] - d[hi]) * 0.5;
    const double sign = delta >= 0.0 ? 1.0 : -1.0;
    const double e2 = e[hi - 1] * e[hi - 1];
    const double mu = d[hi] - e2 / (delta + sign * std::sqrt(delta * delta + e2));
    // y and z are the pair the next rotation turns into (r, 0): at first the top of the shifted
    // first column, later e[k - 1] and the element that the previous rotation pushed outside the
    // three diagonals.
    double y = d[lo] - mu;
    double z = e[lo];
    for (int k = lo; k < hi; ++k) {
        const double r2 = y * y + z * z;
        double c = 1.0;
        double s = 0.0;
        // A zero pair keeps the identity rotation, as 0 / 0 would give NaN.
        if (r2 != 0.0) {
            const double r = std::sqrt(r2);
            c = y / r;
            s = -z / r;
        }
        double c2 = c * c;
        double s2;
        // The smaller square is multiplied out and the larger taken as 1 minus it, so a tiny s
        // keeps its digits: s = 1e-9 gives s2 = 1e-18, where 1 - c * c would round to 0.
        if (c2 >= 0.5) {
            s2 = s * s;
            c2 = 1.0 - s2;
        } else {
            s2 = 1.0 - c2;
        }
        const double cs = c * s;
        const double dk = d[k];
        const double dk1 = d[k + 1];
        const double ek = e[k];
        const double t = 2.0 * cs * ek;
        d[k] = c2 * dk + s2 * dk1 - t;
        d[k + 1] = c2 * dk1 + s2 * dk + t;
        e[k] = (c2 - s2) * ek + cs * (dk - dk1);
        // Needs y and z of the previous step, so it has to run before they are replaced below.
        if (k > lo) e[k - 1] = c * y - s * z;
        if (k < hi - 1) {
            z = -s * e[k + 1];
            e[k + 1] = c * e[k + 1];
        }
        y = e[k];
        if (q) rotateColumns(*q, k, k + 1, c, -s);
    }
}

}  // namespace

Vector& tridiagonalQR(Vector& dv, Vector& ev, Matrix* q) {
    const int n = dv.dim();
    if (n < 2 || ev.dim() < n - 1 || (q && q->n() < n)) return dv;
    double* d = dv.data();
    double* e = ev.data();
    int lo = 0;
    while (lo < n) {
        int hi = lo;
        // The exact test against 0 works because a split stores a true zero. lo stays put after a
        // split, so the next round finds a shorter block: with n = 4 and only e[1] cleared, 0..3
        // shrinks to 0..1.
        while (hi < n - 1 && e[hi] != 0.0)
            ++hi;
        if (hi == lo) {
            lo = hi + 1;
            continue;
        }
        // Sweeps until an element splits off. The trailing block gets 10,
        // any other block 30 per element; a block that runs out is left
        // as it stands.
        const bool trailing = hi >= n - 1;
        const int limit = trailing ? 10 : 30 * (hi - lo + 1);
        bool split = false;
        // The count starts anew after each split, so the limit bounds the sweeps made without one.
        for (int sweeps = 1; !split; ++sweeps) {
            if (sweeps > limit) {
                if (trailing) return dv;
                break;
            }
            qrSweep(d, e, lo, hi, q);
            for (int k = lo; k < hi; ++k) {
                if (negligible(e[k], d[k], d[k + 1])) {
                    e[k] = 0.0;
                    split = true;
                }
            }
        }
        if (!split) lo = hi + 1;
    }
    return dv;
}

void tridiagonalize(Matrix& a, Vector& lead, Vector& beta) {
    const int n = a.m();
    const bool sized = matrixMathCheck(lead.dim() > n - 2 && beta.dim() > n - 2,
                                       "diag.dim() > A.m()-2 && beta.dim() > A.m()-2", 885);
    const bool square = matrixMathCheck(a.m() == a.n(), "A.m() == A.n()", 886);
    // Tested after both checks have run, so that a call failing both gets both reported.
    if (!sized || !square || n < 2) return;
    ScratchVector scratch(n);
    Vector& h = scratch.vector();
    for (int j = 0; j < n - 1; ++j) {
        h.assignColumn(a, j);
        householderVector(h, j + 1, &beta[j], &a[j + 1][j]);
        // Kept apart because its place in the column, a[j + 1][j], is taken by e[j].
        lead[j] = h[j + 1];
        // The left reflection starts beyond column j, which now stores e[j] and the vector; the
        // right one also covers row j and so brings e[j] to a[j][j + 1].
        applyHouseholderLeft(a, j + 1, j + 1, h, beta[j]);
        applyHouseholderRight(a, 0, j + 1, h, beta[j]);
    }
}

void accumulateTridiagonalQ(const Matrix& a, const Vector& lead, const Vector& beta, Matrix& q) {
    const int n = a.m();
    if (a.n() != n || q.m() != n || q.n() != n || lead.dim() < n - 1 || beta.dim() < n - 1) {
        return;
    }
    ScratchDoubles p(n);
    // Column i of q is the product H0 ... H(n-2) applied to unit vector i, hence the last
    // reflection acts first. q must not share storage with a, whose vectors are read again for
    // later columns.
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k)
            p[k] = k == i ? 1.0 : 0.0;
        for (int j = n - 2; j >= 0; --j) {
            double dot = lead[j] * p[j + 1];
            for (int k = j + 2; k < n; ++k)
                dot += a[k][j] * p[k];
            const double t = beta[j] * dot;
            p[j + 1] -= t * lead[j];
            for (int k = j + 2; k < n; ++k)
                p[k] -= t * a[k][j];
        }
        for (int k = 0; k < n; ++k)
            q[k][i] = p[k];
    }
}

Vector& symmetricEigenUnsorted(const Matrix& a, Matrix* q, Vector& out) {
    const int n = a.m();
    const bool square = matrixMathCheck(a.m() == a.n(), "A.m() == A.n()", 1099);
    const bool sized = matrixMathCheck(out.dim() == a.m(), "out.dim() == A.m()", 1100);
    const bool vectors = matrixMathCheck(!q || (q->m() == a.m() && q->n() == a.n()),
                                         "!Q || (Q->m() == A.m() && Q->n() == A.n())", 1101);
    if (!square || !sized || !vectors || n == 0) return out;
    ScratchMatrix copy(n, n);
    Matrix& reduced = copy.matrix();
    // Scaling does not change the eigenvectors, so just the values are divided back at the end.
    const double scale = copyWithExactScale(a, reduced);
    ScratchVector lead(n);
    ScratchVector beta(n);
    tridiagonalize(reduced, lead.vector(), beta.vector());
    if (q) accumulateTridiagonalQ(reduced, lead.vector(), beta.vector(), *q);
    ScratchVector off(n);
    Vector& e = off.vector();
    for (int i = 0; i < n; ++i) {
        out[i] = reduced[i][i];
        if (i + 1 < n) e[i] = reduced[i][i + 1];
    }
    Vector offDiagonal(n - 1, e.data());
    tridiagonalQR(out, offDiagonal, q);
    if (scale != 1.0) out.scale(1.0 / scale);
    return out;
}

Vector& sortEigenDescending(Matrix& q, Vector& values) {
    const int n = values.dim();
    if (q.n() < n) return values;
    ScratchArray<int, 32> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // order[i] is the old index of the value that ends up at i: values {1, 3, 2} give {1, 2, 0}.
    // The comparison reads values, which therefore may not move until the order is final.
    stableBubbleOrder(order.data(), 0, n, [&](int a, int b) { return values[a] > values[b]; });
    ScratchDoubles old(n);
    for (int i = 0; i < n; ++i)
        old[i] = values[i];
    for (int i = 0; i < n; ++i)
        values[i] = old[order[i]];
    for (int r = 0; r < q.m(); ++r) {
        double* row = q[r];
        for (int i = 0; i < n; ++i)
            old[i] = row[i];
        for (int i = 0; i < n; ++i)
            row[i] = old[order[i]];
    }
    return values;
}

void symmetricEigen(int n, const double* a, double* values, double* vectors) {
    if (n <= 0) return;
    ScratchArray<double*, 16> inRows(n);
    ScratchArray<double*, 16> outRows(n);
    // The cast only serves the constructor: the matrix is const and the routine reduces a copy.
    const Matrix input(n, n, const_cast<double*>(a), inRows.data());
    Matrix q(n, n, vectors, outRows.data());
    Vector out(n, values);
    symmetricEigenUnsorted(input, &q, out);
    sortEigenDescending(q, out);
}

void symmetricEigen3(const double* a, double* values, double* vectors) {
    // Only the upper triangle is read; symmetry is taken for granted.
    const double a00 = a[0], a01 = a[1], a02 = a[2];
    const double a11 = a[4], a12 = a[5], a22 = a[8];
    double cos2, sin2, sin2t, c, s;
    // Equal diagonal elements would divide by 0 below; a turn by 45 degrees clears a02 whatever
    // its value.
    if (a00 == a22) {
        cos2 = sin2 = 0.5;
        sin2t = 1.0;
        c = s = std::sqrt(0.5);
    } else {
        // t is the tangent of twice the angle and u its cosine. For a00 = 4, a22 = 1, a02 = 2: t =
        // 4/3, u = 0.6, sin2t = 0.8, cos2 = 0.8, sin2 = 0.2, and the new diagonal elements are 5
        // and 0. As u is not negative, c is at least sqrt(0.5) and can be divided by.
        const double t = 2.0 * a02 / (a00 - a22);
        const double u = 1.0 / std::sqrt(t * t + 1.0);
        sin2t = t * u;
        cos2 = (1.0 + u) * 0.5;
        sin2 = (1.0 - u) * 0.5;
        c = std::sqrt(cos2);
        s = sin2t / (2.0 * c);
    }
    // The transpose of the rotation in the plane (0, 2): its columns start
    // the eigenvectors.
    const double start[9] = {c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c};
    for (int i = 0; i < 9; ++i)
        vectors[i] = start[i];
    double* rows[3] = {vectors, vectors + 3, vectors + 6};
    Matrix q(3, 3, vectors, rows);
    values[0] = sin2t * a02 + cos2 * a00 + sin2 * a22;
    values[1] = a11;
    values[2] = sin2 * a00 - sin2t * a02 + cos2 * a22;
    // With element (0, 2) gone, these two couplings to row 1 complete the tridiagonal form.
    double off[2] = {s * a12 + c * a01, c * a12 - s * a01};
    Vector d(3, values);
    Vector e(2, off);
    tridiagonalQR(d, e, &q);
    sortEigenDescending(q, d);
}
