/*
 * Factors a matrix by reducing a scaled copy to two diagonals and then rotating the off-diagonal
 * away. Every reflection or rotation of the working values is repeated on the rows of u or v when
 * they are given, so these must be the identity before the reduction starts. A wide matrix reduces
 * to a lower bidiagonal, which is handled as the transposed upper one with u and v exchanged.
 * Signs and order are settled last, and the scale is then taken out of the values alone.
 */
#include "geometry/golub_kahan_svd.h"

#include <cmath>
#include <cstring>

#include "geometry/exact_scaling.h"
#include "geometry/householder.h"
#include "geometry/matrix.h"
#include "geometry/matrix_math_check.h"
#include "geometry/scratch_matrix.h"
#include "geometry/stable_order.h"

namespace {

// The rotation that maps (p, q) onto (r, 0): (1, 0) when both are 0.
void rotation(double p, double q, double* c, double* s) {
    // Without this case 0 / 0 would spread non-numbers through the values and both factors.
    if (p == 0.0 && q == 0.0) {
        *c = 1.0;
        *s = 0.0;
        return;
    }
    // For p = 3 and q = 4, r is 5 and the pair is (0.6, 0.8): c p + s q = 5 and c q - s p = 0.
    const double r = std::sqrt(p * p + q * q);
    *c = p / r;
    *s = q / r;
}

// Rotates away e[k] of a row whose diagonal element d[k] is 0, chasing the
// bulge along row k to the end.
void chaseZeroDiagonal(double* d, double* e, int n, int k, Matrix* u) {
    // z is the one stray element of row k; each turn rotates it into d[j] and leaves a new one a
    // column further right.
    double z = e[k];
    e[k] = 0.0;
    for (int j = k + 1; j < n; ++j) {
        const double r2 = d[j] * d[j] + z * z;
        double c = 1.0;
        double s = 0.0;
        // When both elements are 0 the identity rotation stays in place, avoiding a division by
        // zero.
        if (r2 != 0.0) {
            const double r = std::sqrt(r2);
            c = d[j] / r;
            s = z / r;
        }
        d[j] = c * d[j] + s * z;
        if (j < n - 1) {
            // With d[j] = 4, z = 3 and e[j] = 10, the rotation is (0.8, 0.6): d[j] becomes 5, e[j]
            // becomes 8 and the stray element moves on as -6.
            z = -s * e[j];
            e[j] = c * e[j];
        }
        // rotateRows adds s times the second row to the first, whereas here row k loses s times
        // row j, hence the negated sine.
        if (u) rotateRows(*u, k, j, c, -s);
        if (j == n - 1 || z == 0.0) break;
    }
}

// One Golub-Kahan step on the block lo..hi, keeping B = U A V^T.
void golubKahanStep(double* d, double* e, int lo, int hi, Matrix* u, Matrix* v) {
    // t11, t12 and t22 form the trailing 2x2 corner of B^T B. In a block of two, e[hi - 2] lies
    // outside the block and must not be read.
    const double t11 = d[hi - 1] * d[hi - 1] + (hi - 1 > lo ? e[hi - 2] * e[hi - 2] : 0.0);
    const double t22 = d[hi] * d[hi] + e[hi - 1] * e[hi - 1];
    const double t12 = d[hi - 1] * e[hi - 1];
    const double delta = (t11 - t22) * 0.5;
    // Giving the root the sign of delta makes the two terms of the denominator add up instead of
    // cancelling. mu is then the eigenvalue of the corner nearer to t22: a corner with 2, 2 on the
    // diagonal and 1 beside it gives delta = 0 and mu = 1.
    const double sign = delta < 0.0 ? -1.0 : 1.0;
    const double mu = t22 - t12 * t12 / (delta + sign * std::sqrt(delta * delta + t12 * t12));
    // y and z are the first two entries of the first column of B^T B - mu I, so the shift enters
    // only through the first rotation.
    const double y = d[lo] * d[lo] - mu;
    double z = d[lo] * e[lo];
    double c, s;
    for (int k = lo; k < hi; ++k) {
        // Column rotation (k, k+1): zeroes the bulge above the superdiagonal
        // (or starts the step from the shifted first column).
        if (k == lo) {
            rotation(y, z, &c, &s);
        } else {
            rotation(e[k - 1], z, &c, &s);
            // The rotation folds the bulge left by the previous turn into e[k - 1], restoring the
            // bidiagonal form above row k.
            e[k - 1] = c * e[k - 1] + s * z;
        }
        double dk = d[k];
        double ek = e[k];
        e[k] = c * ek - s * dk;
        d[k] = c * dk + s * ek;
        // Mixing the two columns fills the place below d[k]; the row rotation that follows must
        // remove it.
        z = s * d[k + 1];
        d[k + 1] = c * d[k + 1];
        if (v) rotateRows(*v, k, k + 1, c, s);
        // Row rotation (k, k+1): zeroes the bulge below the diagonal.
        rotation(d[k], z, &c, &s);
        dk = d[k];
        ek = e[k];
        // The old elements are saved because the new entries of both rows are formed from them.
        const double dk1 = d[k + 1];
        d[k] = c * dk + s * z;
        e[k] = c * ek + s * dk1;
        d[k + 1] = c * dk1 - s * ek;
        if (k + 1 < hi) {
            // The row rotation in turn fills the place right of e[k], which the next turn's column
            // rotation clears. In the last turn no such column exists in the block.
            z = s * e[k + 1];
            e[k + 1] = c * e[k + 1];
        }
        if (u) rotateRows(*u, k, k + 1, c, s);
    }
}

// Zeroes negligible elements of the block; true when any was zeroed.
bool splitBlock(double* d, double* e, int lo, int hi, double anorm) {
    bool split = false;
    for (int k = lo; k < hi; ++k) {
        // An off-diagonal element is measured against its two neighbours: beside diagonal values
        // of 1 and 1 it is dropped below 6e-15.
        if (std::fabs(e[k]) < 3e-15 * (std::fabs(d[k]) + std::fabs(d[k + 1]))) {
            e[k] = 0.0;
            split = true;
        } else if (std::fabs(d[k]) < 3e-15 * anorm) {
            // A diagonal element is measured against the whole matrix instead. Its zero makes the
            // next search in bidiagonalSVD clear the rest of the row with chaseZeroDiagonal.
            d[k] = 0.0;
            split = true;
        }
    }
    return split;
}

// Copies rows 0..count-1 of m into the order given (row i = old row
// order[i]).
void permuteRows(Matrix& m, const int* order, int count) {
    const int n = m.n();
    // All rows are saved first, since a destination row may still be needed as a source later.
    ScratchArray<double, 256> old(count * n);
    for (int i = 0; i < count; ++i)
        std::memcpy(old.data() + i * n, m[i], sizeof(double) * n);
    for (int i = 0; i < count; ++i)
        std::memcpy(m[i], old.data() + order[i] * n, sizeof(double) * n);
}

}  // namespace

void sortSingularValues(Vector& d, Matrix* u, Matrix* v) {
    const int n = d.dim();
    for (int i = 0; i < n; ++i) {
        // Negating the value together with its row of u leaves the product d[i] u_i v_i^T
        // unchanged.
        if (d[i] < 0.0) {
            d[i] = -d[i];
            if (u) {
                double* row = (*u)[i];
                for (int j = 0; j < u->n(); ++j)
                    row[j] = -row[j];
            }
        }
    }
    ScratchArray<int, 32> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // The comparison reads d, so the values may move only after the order is complete.
    stableBubbleOrder(order.data(), 0, n, [&](int a, int b) { return d[a] > d[b]; });
    ScratchDoubles old(n);
    for (int i = 0; i < n; ++i)
        old[i] = d[i];
    for (int i = 0; i < n; ++i)
        d[i] = old[order[i]];
    // Only the first n rows move; rows beyond them belong to no singular value.
    if (u) permuteRows(*u, order.data(), n);
    if (v) permuteRows(*v, order.data(), n);
}

Vector& bidiagonalSVD(Vector& dv, Vector& ev, Matrix* u, Matrix* v) {
    const int n = dv.dim();
    const bool paired = matrixMathCheck(dv.dim() == ev.dim() + 1, "d.dim()==f.dim()+1", 529);
    const bool large = matrixMathCheck((!u || u->n() >= n) && (!v || v->m() >= n),
                                       "(!U || U->n()>=n) && (!V || V->m()>=n)", 531);
    const bool square = matrixMathCheck((!u || u->m() == u->n()) && (!v || v->m() == v->n()),
                                        "(!U || U->m()==U->n()) && (!V || V->m()==V->n())", 532);
    if (!paired || !large || !square) return dv;
    double* d = dv.data();
    double* e = ev.data();
    if (n > 1) {
        // Taken once before the iteration, so the threshold for diagonal elements stays the same
        // for all blocks.
        const double anorm = dv.maxNorm() + ev.maxNorm();
        int lo = 0;
        while (lo < n) {
            int hi = n - 1;
            for (int k = lo; k < n - 1; ++k) {
                if (d[k] == 0.0 || e[k] == 0.0) {
                    // Clearing e[k] first makes k a true block end; in each case that stops the
                    // search, e[hi] is 0 afterwards.
                    if (d[k] == 0.0 && e[k] != 0.0) chaseZeroDiagonal(d, e, n, k, u);
                    hi = k;
                    break;
                }
            }
            if (hi == lo) {
                lo = hi + 1;
                continue;
            }
            // Steps until an element splits off; a block that does not
            // split within 30 steps per element is left as it stands.
            const int limit = 30 * (hi - lo + 1);
            bool split = false;
            for (int steps = 0; steps < limit && !split; ++steps) {
                golubKahanStep(d, e, lo, hi, u, v);
                split = splitBlock(d, e, lo, hi, anorm);
            }
            // After a split lo stays put, so the search runs again from the same row and finds the
            // shorter block.
            if (!split) lo = hi + 1;
        }
    }
    // Reached for a single value too, which may still need its sign changed.
    sortSingularValues(dv, u, v);
    return dv;
}

void bidiagonalize(Matrix& w, Matrix* u, Matrix* v) {
    const int m = w.m();
    const int n = w.n();
    const bool shaped = matrixMathCheck((!u || u->m() == m) && (!v || v->m() == n),
                                        "(!U || U->m()==A.m()) && (!V || V->m()==A.n())", 673);
    const bool square = matrixMathCheck((!u || u->m() == u->n()) && (!v || v->m() == v->n()),
                                        "(!U || U->m()==U->n()) && (!V || V->m()==V->n())", 674);
    if (!shaped || !square) return;
    ScratchVector columnStorage(m);
    ScratchVector rowStorage(n);
    Vector& h = columnStorage.vector();
    Vector& g = rowStorage.vector();
    double beta = 0.0;
    if (m >= n) {
        for (int j = 0; j < n; ++j) {
            // The reflection vector is built in a copy, because householderVector overwrites its
            // input while w[j][j] receives the new diagonal value.
            h.assignColumn(w, j);
            householderVector(h, j, &beta, &w[j][j]);
            applyHouseholderLeft(w, j, j + 1, h, beta);
            // The factor is updated over all its columns, whereas w needs only those right of
            // column j.
            if (u) applyHouseholderLeft(*u, j, 0, h, beta);
            if (j + 1 < n) {
                g.assignRow(w, j);
                householderVector(g, j + 1, &beta, &w[j][j + 1]);
                applyHouseholderRight(w, j + 1, j + 1, g, beta);
                // In w = u a v^T a reflection on the right of w lands on the left of v, as it is
                // symmetric.
                if (v) applyHouseholderLeft(*v, j + 1, 0, g, beta);
            }
        }
        return;
    }
    // Rows go before columns here, which leaves the second diagonal below the main one.
    for (int r = 0; r < m; ++r) {
        g.assignRow(w, r);
        householderVector(g, r, &beta, &w[r][r]);
        applyHouseholderRight(w, r + 1, r, g, beta);
        if (v) applyHouseholderLeft(*v, r, 0, g, beta);
        if (r + 1 < m) {
            h.assignColumn(w, r);
            householderVector(h, r + 1, &beta, &w[r + 1][r]);
            applyHouseholderLeft(w, r + 1, r + 1, h, beta);
            if (u) applyHouseholderLeft(*u, r + 1, 0, h, beta);
        }
    }
}

Vector& golubKahanSVD(const Matrix& a, Matrix* u, Matrix* v, Vector& d) {
    const int m = a.m();
    const int n = a.n();
    const int p = m < n ? m : n;
    const bool shaped = matrixMathCheck((!u || u->m() == m) && (!v || v->m() == n),
                                        "(!U || U->m()==A.m()) && (!V || V->m()==A.n())", 714);
    const bool square = matrixMathCheck((!u || u->m() == u->n()) && (!v || v->m() == v->n()),
                                        "(!U || U->m()==U->n()) && (!V || V->m()==V->n())", 715);
    const bool enough = matrixMathCheck(d.dim() >= p, "d.dim() >= limit", 719);
    if (!shaped || !square || !enough) return d;
    // More values than the decomposition has: the bidiagonal's own check.
    if (!matrixMathCheck(d.dim() == p, "d.dim()==f.dim()+1", 529) || p == 0) return d;
    ScratchMatrix copy(m, n);
    Matrix& w = copy.matrix();
    const double scale = copyWithExactScale(a, w);
    if (u) u->setIdentity();
    if (v) v->setIdentity();
    bidiagonalize(w, u, v);
    ScratchDoubles off(p);
    Vector e(p - 1, off.data());
    d[0] = w[0][0];
    for (int i = 1; i < p; ++i) {
        d[i] = w[i][i];
        // The subdiagonal of a lower bidiagonal is the superdiagonal of its transpose, which is
        // the form bidiagonalSVD expects.
        e[i - 1] = m >= n ? w[i - 1][i] : w[i][i - 1];
    }
    if (m >= n)
        bidiagonalSVD(d, e, u, v);
    else
        bidiagonalSVD(d, e, v, u);
    // Singular values scale with the matrix while the vectors do not. A largest element of 2^100
    // was scaled by 2^-101, so d is multiplied by 2^101.
    if (scale != 1.0) d.scale(1.0 / scale);
    return d;
}
