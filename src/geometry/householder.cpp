/*
 * Computes plane rotations and Householder reflections and applies them in place. Parameters come
 * first, from givensParameters or householderVector, and are then passed to the rotate or apply
 * routines, which keep no state. A reflection must be applied from the same start index it was
 * built with, because earlier entries of its vector are left as they were and have no part in it.
 */
#include "geometry/householder.h"

#include <cmath>

#include "geometry/matrix.h"
#include "geometry/matrix_math_check.h"
#include "geometry/scratch_array.h"

void givensParameters(double a, double b, double* c, double* s) {
    const double r2 = a * a + b * b;
    if (r2 == 0.0) {
        *c = 1.0;
        *s = 0.0;
        return;
    }
    const double r = std::sqrt(r2);
    *c = a / r;
    *s = b / r;
}

void rotateRows(Matrix& m, int i, int k, double c, double s) {
    const bool inRange = i >= 0 && k >= 0 && i < m.m() && k < m.m();
    if (!matrixMathCheck(i < m.n() && k < m.n() && inRange, "i<mat.n() && k<mat.n()", 769)) {
        return;
    }
    double* rowI = m[i];
    double* rowK = m[k];
    for (int j = 0; j < m.n(); ++j) {
        // Both old values are read before either row is written, since each new value needs both.
        const double xi = rowI[j];
        const double xk = rowK[j];
        rowK[j] = c * xk - s * xi;
        rowI[j] = c * xi + s * xk;
    }
}

void rotateColumns(Matrix& m, int i, int k, double c, double s) {
    if (!matrixMathCheck(i < m.n() && k < m.n() && i >= 0 && k >= 0, "i<mat.n() && k<mat.n()",
                         783)) {
        return;
    }
    for (int j = 0; j < m.m(); ++j) {
        double* row = m[j];
        const double xi = row[i];
        const double xk = row[k];
        row[k] = c * xk - s * xi;
        row[i] = s * xk + c * xi;
    }
}

void householderVector(Vector& v, int i0, double* beta, double* alpha) {
    double sum = 0.0;
    for (int k = i0; k < v.dim(); ++k)
        sum += v[k] * v[k];
    const double sigma = std::sqrt(sum);
    if (sigma <= 0.0) {
        *beta = 0.0;
        return;
    }
    *beta = 1.0 / (sigma * (sigma + std::fabs(v[i0])));
    *alpha = v[i0] > 0.0 ? -sigma : sigma;
    // Since alpha has the opposite sign to v[i0], the subtraction adds magnitudes and loses no
    // digits. The tail (3, 4) gives sigma = 5, alpha = -5, the vector (8, 4) and beta = 1 / 40;
    // reflecting (3, 4) then yields (-5, 0).
    v[i0] -= *alpha;
}

void applyHouseholderToVector(const Vector& h, double beta, int i0, Vector& w) {
    double dot = 0.0;
    for (int k = i0; k < w.dim(); ++k)
        dot += h[k] * w[k];
    // The dot product must be complete before w changes, as the update overwrites the entries it
    // reads.
    const double t = beta * dot;
    for (int k = i0; k < w.dim(); ++k)
        w[k] -= t * h[k];
}

void applyHouseholderRight(Matrix& m, int i0, int j0, const Vector& h, double beta) {
    const bool sized = matrixMathCheck(m.n() == h.dim(), "M.n()==hh.dim()", 831);
    const bool placed = matrixMathCheck(i0 <= m.m() && j0 <= m.n(), "i0<=M.m() && j0<=M.n()", 832);
    // A start row equal to the row count passes the check and does nothing; bidiagonalize passes
    // it for the last row of a wide matrix.
    if (!sized || !placed || beta == 0.0 || i0 >= m.m() || i0 < 0 || j0 < 0) return;
    const int n = m.n();
    const double* hs = h.data();
    for (int r = i0; r < m.m(); ++r) {
        double* row = m[r];
        double sum = 0.0;
        for (int j = j0; j < n; ++j)
            sum += row[j] * hs[j];
        const double t = beta * sum;
        if (t != 0.0) {
            for (int j = j0; j < n; ++j)
                row[j] -= t * hs[j];
        }
    }
}

void applyHouseholderLeft(Matrix& m, int i0, int j0, const Vector& h, double beta) {
    const bool sized = matrixMathCheck(m.m() == h.dim(), "M.m()==hh.dim()", 857);
    const bool placed = matrixMathCheck(i0 <= m.m() && j0 <= m.n(), "i0<=M.m() && j0<=M.n()", 858);
    if (!sized || !placed || beta == 0.0 || i0 < 0 || j0 < 0) return;
    const int n = m.n();
    const double* hs = h.data();
    // w collects h^T M row by row, so the matrix is walked along its rows rather than down its
    // columns. Entries before j0 are neither cleared nor used.
    ScratchDoubles w(n);
    for (int j = j0; j < n; ++j)
        w[j] = 0.0;
    for (int i = i0; i < m.m(); ++i) {
        if (hs[i] == 0.0) continue;
        const double* row = m[i];
        for (int j = j0; j < n; ++j)
            w[j] += hs[i] * row[j];
    }
    // The second pass subtracts beta h w; it cannot be merged with the first, which needs all rows
    // unchanged.
    for (int i = i0; i < m.m(); ++i) {
        if (hs[i] == 0.0) continue;
        double* row = m[i];
        const double f = beta * hs[i];
        for (int j = j0; j < n; ++j)
            row[j] -= f * w[j];
    }
}
