#include "geometry/direct_solvers.h"

#include <cmath>
#include <memory>
#include <utility>

#include "geometry/matrix.h"
#include "geometry/matrix_math_check.h"
#include "geometry/scratch_array.h"

namespace {

// 10 / HUGE_VAL: 0, so "tiny x" comparisons fail exactly for a zero or an
// unordered operand.
const double kTiny = 10.0 / HUGE_VAL;

// The solution vector of a substitution: b itself or a new copy.
Vector* target(Vector& b, bool inPlace) {
    return inPlace ? &b : new Vector(b);
}

// Element (i, j) of a matrix, or of its transpose.
template <bool Transposed>
double at(const Matrix& a, int i, int j) {
    return Transposed ? a[j][i] : a[i][j];
}

// One step of a substitution: x = sum / diagonal, or with the factor's own
// diagonal element when the given one is 0. Forward steps report a zero
// pivot and divide anyway; backward steps give 0 instead.
template <bool Forward>
double divideStep(double sum, double diagonal, double own) {
    if (diagonal == 1.0) return sum;  // sum / 1 is sum, exactly
    if (diagonal != 0.0) return sum / diagonal;
    if (Forward) {
        matrixMathCheck(std::fabs(own) > kTiny * std::fabs(sum), "fabs(L[i][i]) > tiny*fabs(sum)",
                        199);
        return sum / own;
    }
    return own == 0.0 || sum == 0.0 ? 0.0 : sum / own;
}

// The substitutions, written once and instantiated with Size > 0 for the
// square systems of 3, 4 and 6 unknowns that the fits and the grid smoother
// solve: fixed trip counts let the compiler unroll them, with the same
// operations in the same order.
template <bool Transposed, int Size>
void forwardSteps(const Matrix& l, double* x, int p, double diagonal) {
    if (Size > 0) p = Size;
    int first = 0;
    while (first < p && x[first] == 0.0)
        ++first;
    for (int j = first; j < p; ++j) {
        double sum = x[j];
        for (int k = first; k < j; ++k)
            sum -= x[k] * at<Transposed>(l, j, k);
        x[j] = divideStep<true>(sum, diagonal, at<Transposed>(l, j, j));
    }
}

// Each row subtracts from the last column down: the component found just
// before is the last one its sum waits for.
template <bool Transposed, int Size>
void backwardSteps(const Matrix& u, double* x, int p, double diagonal) {
    if (Size > 0) p = Size;
    int last = p - 1;
    while (last >= 0 && x[last] == 0.0)
        --last;
    for (int i = last; i >= 0; --i) {
        double sum = x[i];
        for (int j = last; j > i; --j)
            sum -= x[j] * at<Transposed>(u, i, j);
        x[i] = divideStep<false>(sum, diagonal, at<Transposed>(u, i, i));
    }
}

template <bool Forward, bool Transposed, int Size>
void steps(const Matrix& t, double* x, int p, double diagonal) {
    if constexpr (Forward)
        forwardSteps<Transposed, Size>(t, x, p, diagonal);
    else
        backwardSteps<Transposed, Size>(t, x, p, diagonal);
}

// A substitution with its size check: on the first min(m, n) elements of
// b itself or of a copy.
template <bool Forward, bool Transposed>
Vector* substitute(const Matrix& t, Vector& b, double diagonal, bool inPlace) {
    const int p = t.m() < t.n() ? t.m() : t.n();
    if (!matrixMathCheck(p <= b.dim(), "dim <= b.dim()", Forward ? 179 : 143)) {
        return target(b, inPlace);
    }
    Vector* result = target(b, inPlace);
    double* x = result->data();
    switch (p) {
        case 3:
            steps<Forward, Transposed, 3>(t, x, p, diagonal);
            break;
        case 4:
            steps<Forward, Transposed, 4>(t, x, p, diagonal);
            break;
        case 6:
            steps<Forward, Transposed, 6>(t, x, p, diagonal);
            break;
        default:
            steps<Forward, Transposed, 0>(t, x, p, diagonal);
            break;
    }
    return result;
}

// luSolve of N unknowns in one pass with the elements in registers: the
// row exchange, the unit lower solve and the upper solve. It works column by
// column, subtracting each new component from the rows that still need it;
// every element so sees exactly the subtractions of the general path in the
// same order (ascending columns forward, descending backward), while the
// newest component is the last one it waits for. Answers false, with x
// untouched, when the general path would skip zeros (a permuted right-hand
// side starting with 0, an intermediate ending with 0).
template <int N>
bool luSolveDense(const Matrix& factor, const int* pivot, double* x) {
    double v[N];
    for (int i = 0; i < N; ++i)
        v[i] = x[pivot[i]];
    if (v[0] == 0.0) return false;
    const double* row[N];
    for (int i = 0; i < N; ++i)
        row[i] = factor[i];
#pragma GCC unroll 8
    for (int k = 0; k < N; ++k)
#pragma GCC unroll 8
        for (int j = k + 1; j < N; ++j)
            v[j] -= v[k] * row[j][k];
    if (v[N - 1] == 0.0) return false;
#pragma GCC unroll 8
    for (int k = N - 1; k >= 0; --k) {
        v[k] = divideStep<false>(v[k], 0.0, row[k][k]);
        x[k] = v[k];
#pragma GCC unroll 8
        for (int i = 0; i < k; ++i)
            v[i] -= v[k] * row[i][k];
    }
    return true;
}

void swapRows(double* a, double* b, int from, int to) {
    for (int j = from; j < to; ++j)
        std::swap(a[j], b[j]);
}

// Scaled partial pivoting on an m x n matrix; Size > 0 fixes m = n = Size
// (unrolled loops, the same arithmetic).
template <int Size>
bool eliminate(Matrix& a, int* pivot, double* lastPivot) {
    const int m = Size > 0 ? Size : a.m();
    const int n = Size > 0 ? Size : a.n();
    const int p = m < n ? m : n;
    // Row scale factors, fixed to row positions for the whole elimination.
    ScratchArray<double, (Size > 0 ? Size : 32)> scale(m);
    for (int r = 0; r < m; ++r) {
        const double* row = a[r];
        double largest = 0.0;
        for (int j = 0; j < n; ++j) {
            const double x = std::fabs(row[j]);
            if (x > largest) largest = x;
        }
        scale[r] = largest;
        pivot[r] = r;
    }
    for (int k = 0; k < p - 1; ++k) {
        // A candidate row has an ordered scale; the strictly largest ratio
        // wins, so the first of equal ones does and 0 never does.
        double best = 0.0;
        int winner = -1;
        for (int r = k; r < m; ++r) {
            const double x = std::fabs(a[r][k]);
            if (kTiny * x <= std::fabs(scale[r])) {
                const double ratio = x / scale[r];
                if (ratio > best) {
                    best = ratio;
                    winner = r;
                }
            }
        }
        if (winner < 0) {
            a[k][k] = 0.0;
            continue;
        }
        double* rowK = a[k];
        if (winner != k) {
            swapPivot(pivot, k, winner);
            swapRows(rowK, a[winner], 0, n);
        }
        const double diagonal = rowK[k];
        for (int r = k + 1; r < m; ++r) {
            double* row = a[r];
            const double factor = row[k] / diagonal;
            row[k] = factor;
            for (int j = k + 1; j < n; ++j)
                row[j] -= factor * rowK[j];
        }
    }
    const double last = a[p - 1][p - 1];
    if (lastPivot) *lastPivot = std::fabs(last);
    return last * last > 1e-20;
}

bool factorLU(Matrix& a, int* pivot, double* lastPivot, int line) {
    if (!matrixMathCheck(pivot != nullptr, "pivot != (int *)0", line)) return false;
    if (a.m() <= 0 || a.n() <= 0) return false;
    if (a.m() == a.n()) {
        switch (a.n()) {
            case 3:
                return eliminate<3>(a, pivot, lastPivot);
            case 4:
                return eliminate<4>(a, pivot, lastPivot);
            case 6:
                return eliminate<6>(a, pivot, lastPivot);
            default:
                break;
        }
    }
    return eliminate<0>(a, pivot, lastPivot);
}

Matrix* invertByLU(Matrix& a, double* lastPivot, bool inPlace, int line) {
    if (!matrixMathCheck(a.m() == a.n(), "A.m() == A.n()", line)) {
        return inPlace ? &a : new Matrix(a);
    }
    const int n = a.n();
    Matrix factor(a);
    std::unique_ptr<int[]> pivot(new int[n > 0 ? n : 1]);
    if (lastPivot)
        luFactorWithPivot(factor, pivot.get(), lastPivot);
    else
        luFactor(factor, pivot.get());
    Matrix* result = inPlace ? &a : new Matrix(n, n);
    ScratchDoubles storage(n);
    Vector unit(n, storage.data());
    for (int i = 0; i < n; ++i) {
        unit.zero();
        unit[i] = 1.0;
        luSolve(factor, pivot.get(), unit, true);
        result->setColumn(i, unit);
    }
    return result;
}

}  // namespace

bool cholesky(Matrix& a, double minPivot) {
    if (!matrixMathCheck(a.m() == a.n(), "A.m()==A.n()", 44)) return false;
    const int n = a.n();
    for (int i = 0; i < n; ++i) {
        double* rowI = a[i];
        double sum = rowI[i];
        for (int k = 0; k < i; ++k)
            sum -= rowI[k] * rowI[k];
        if (sum < 1e-12) return false;
        if (minPivot > 0.0) {
            if (sum < minPivot) sum = minPivot;
        } else {
            matrixMathCheck(sum > 0., "sum > 0.", 59);
        }
        const double diagonal = std::sqrt(sum);
        rowI[i] = diagonal;
        for (int j = i + 1; j < n; ++j) {
            double* rowJ = a[j];
            double s = rowJ[i];
            for (int k = 0; k < i; ++k)
                s -= rowI[k] * rowJ[k];
            rowJ[i] = s / diagonal;
            rowI[j] = rowJ[i];
        }
    }
    return true;
}

bool ldltFactor(Matrix& a) {
    if (!matrixMathCheck(a.m() == a.n(), "A.m()==A.n()", 89)) return false;
    const int n = a.n();
    ScratchDoubles v(n);
    for (int j = 0; j < n; ++j) {
        double* rowJ = a[j];
        for (int k = 0; k < j; ++k)
            v[k] = a[k][k] * rowJ[k];
        double d = rowJ[j];
        for (int k = 0; k < j; ++k)
            d -= v[k] * rowJ[k];
        rowJ[j] = d;
        if (d <= 0.0) return false;
        for (int i = j + 1; i < n; ++i) {
            double* rowI = a[i];
            double s = rowI[j];
            for (int k = 0; k < j; ++k)
                s -= v[k] * rowI[k];
            rowI[j] = s / d;
        }
    }
    return true;
}

bool luFactor(Matrix& a, int* pivot) {
    return factorLU(a, pivot, nullptr, 244);
}

bool luFactorWithPivot(Matrix& a, int* pivot, double* lastPivot) {
    return factorLU(a, pivot, lastPivot, 308);
}

Vector* forwardSubstitute(const Matrix& l, Vector& b, double diagonal, bool inPlace) {
    return substitute<true, false>(l, b, diagonal, inPlace);
}

Vector* backSubstitute(const Matrix& u, Vector& b, double diagonal, bool inPlace) {
    return substitute<false, false>(u, b, diagonal, inPlace);
}

Vector* forwardSubstituteTransposed(const Matrix& l, Vector& b, double diagonal, bool inPlace) {
    return substitute<true, true>(l, b, diagonal, inPlace);
}

Vector* backSubstituteTransposed(const Matrix& u, Vector& b, double diagonal, bool inPlace) {
    return substitute<false, true>(u, b, diagonal, inPlace);
}

Vector* diagonalSolve(const Matrix& d, Vector& b, bool inPlace) {
    if (!matrixMathCheck(d.m() <= b.dim() || d.n() <= b.dim(),
                         "A.m() <= b.dim() || A.n() <= b.dim()", 224) ||
        !matrixMathCheck(b.dim() <= d.m() && b.dim() <= d.n(),
                         "b.dim() <= A.m() && b.dim() <= A.n()", 224)) {
        return target(b, inPlace);
    }
    Vector* result = target(b, inPlace);
    for (int i = 0; i < result->dim(); ++i)
        (*result)[i] = (*result)[i] / d[i][i];
    return result;
}

Vector* choleskySolve(const Matrix& factor, Vector& b, bool inPlace) {
    if (!matrixMathCheck(factor.m() == factor.n() && factor.n() == b.dim(),
                         "A.m()==A.n() && A.n()==b.dim()", 77)) {
        return target(b, inPlace);
    }
    Vector* x = target(b, inPlace);
    substitute<true, false>(factor, *x, 0.0, true);
    substitute<false, false>(factor, *x, 0.0, true);
    return x;
}

Vector* ldltSolve(const Matrix& factor, Vector& b, bool inPlace) {
    if (!matrixMathCheck(factor.m() == factor.n() && factor.m() == b.dim(),
                         "LDL.m()==LDL.n() && LDL.m()==b.dim()", 117)) {
        return target(b, inPlace);
    }
    Vector* x = target(b, inPlace);
    substitute<true, false>(factor, *x, 1.0, true);
    diagonalSolve(factor, *x, true);
    substitute<false, true>(factor, *x, 1.0, true);
    return x;
}

Vector* luSolve(const Matrix& factor, const int* pivot, Vector& b, bool inPlace) {
    const bool hasPivot = matrixMathCheck(pivot != nullptr, "pivot != (int *)0", 372);
    const bool sized = matrixMathCheck(factor.m() == factor.n() && factor.n() == b.dim(),
                                       "A.m()==A.n() && A.n()==b.dim()", 373);
    if (!hasPivot || !sized) return target(b, inPlace);
    Vector* x = target(b, inPlace);
    switch (x->dim()) {
        case 3:
            if (luSolveDense<3>(factor, pivot, x->data())) return x;
            break;
        case 4:
            if (luSolveDense<4>(factor, pivot, x->data())) return x;
            break;
        case 6:
            if (luSolveDense<6>(factor, pivot, x->data())) return x;
            break;
        default:
            break;
    }
    x->permute(pivot);
    substitute<true, false>(factor, *x, 1.0, true);
    substitute<false, false>(factor, *x, 0.0, true);
    return x;
}

Vector* luSolveTransposed(const Matrix& factor, const int* pivot, Vector& b, bool inPlace) {
    const bool hasPivot = matrixMathCheck(pivot != nullptr, "pivot != (int *)0", 387);
    const bool sized = matrixMathCheck(factor.m() == factor.n() && factor.n() == b.dim(),
                                       "LU.m()==LU.n() && LU.n()==b.dim()", 388);
    if (!hasPivot || !sized) return target(b, inPlace);
    Vector* x = target(b, inPlace);
    // A^T = U^T L^T P: solve with U^T (its own diagonal), then with L^T
    // (unit diagonal), then undo the row exchange: x[pivot[i]] = y[i].
    substitute<true, true>(factor, *x, 0.0, true);
    substitute<false, true>(factor, *x, 1.0, true);
    const int n = x->dim();
    ScratchDoubles y(n);
    for (int i = 0; i < n; ++i)
        y[i] = (*x)[i];
    for (int i = 0; i < n; ++i)
        (*x)[pivot[i]] = y[i];
    return x;
}

Matrix* luInverse(Matrix& a, bool inPlace) {
    return invertByLU(a, nullptr, inPlace, 402);
}

Matrix* luInverseWithPivot(Matrix& a, double* lastPivot, bool inPlace) {
    double ignored = 0.0;
    return invertByLU(a, lastPivot ? lastPivot : &ignored, inPlace, 423);
}

void swapPivot(int* pivot, int i, int k) {
    if (!matrixMathCheck(pivot != nullptr, "px != 0", 130)) return;
    std::swap(pivot[i], pivot[k]);
}

bool Matrix::invert(Matrix& out) {
    if (m_ != n_) return false;
    const int n = n_;
    if (out.m() != n || out.n() != n) out = Matrix(n, n);
    out.setIdentity();
    for (int k = 0; k < n; ++k) {
        int best = k;
        double largest = std::fabs(rows_[k][k]);
        for (int r = k + 1; r < n; ++r) {
            const double x = std::fabs(rows_[r][k]);
            if (x > largest) {
                largest = x;
                best = r;
            }
        }
        if (best != k) {
            swapRows(rows_[best], rows_[k], k, n);
            swapRows(out[best], out[k], 0, n);
        }
        const double* rowK = rows_[k];
        if (std::fabs(rowK[k]) < 1e-15) return false;
        const double* outK = out[k];
        for (int r = k + 1; r < n; ++r) {
            double* row = rows_[r];
            if (row[k] == 0.0) continue;
            const double f = row[k] / rowK[k];
            for (int j = k + 1; j < n; ++j)
                row[j] -= f * rowK[j];
            double* outR = out[r];
            for (int j = 0; j < n; ++j)
                outR[j] -= f * outK[j];
            row[k] = 0.0;
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        double* outK = out[k];
        const double d = rows_[k][k];
        for (int j = 0; j < n; ++j)
            outK[j] /= d;
        for (int r = 0; r < k; ++r) {
            const double f = rows_[r][k];
            if (f == 0.0) continue;
            double* outR = out[r];
            for (int j = 0; j < n; ++j)
                outR[j] -= f * outK[j];
        }
    }
    return true;
}

void condenseSymmetric(Matrix& out, const Matrix& a, int k) {
    const int n = a.n();
    if (!a.isSymmetric() || k < 0 || k > n) {
        out = Matrix();
        return;
    }
    Matrix q(n, n, 'I');
    Matrix r(a);
    for (int i = n - 1; i >= k; --i) {
        const double d = r[i][i];
        if (d == 0.0) break;
        Matrix t(n, n, 'I');
        for (int j = 0; j < i; ++j)
            t[i][j] = -r[i][j] / d;
        q.rightMultiplyBy(t);
        r = congruence(a, q, false);
    }
    out = r.block(0, 0, k, k);
}
