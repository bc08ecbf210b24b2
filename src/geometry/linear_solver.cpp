/*
 * Factorises one matrix at construction and answers later queries from that stored work. Control
 * starts in factorize, which tries Cholesky, then LU, then the decomposition; solve later picks
 * its path from what that left behind, choleskyOk_ or a non-null pivot_. The other numeric queries
 * except inverse go through ensureDecomposed, where a null sV_ means the decomposition is still to
 * be made. That lazy step fills U_, V_, sV_ and maxSquaredValue_ together, so none of them may be
 * read before it.
 */
#include "geometry/linear_solver.h"

#include <cstdio>

#include "geometry/direct_solvers.h"
#include "geometry/golub_kahan_svd.h"
#include "geometry/matrix_math_check.h"
#include "geometry/symmetric_eigen.h"

namespace {

// Every pivot of an LU factor is usable: U[k][k]^2 > 1e-20 (the test
// luFactor applies to the last one alone).
bool allPivotsUsable(const Matrix& factor) {
    const int p = factor.m() < factor.n() ? factor.m() : factor.n();
    for (int k = 0; k < p; ++k) {
        const double u = factor[k][k];
        // Written as a negated comparison so that a NaN pivot also counts as unusable.
        if (!(u * u > 1e-20)) return false;
    }
    return true;
}

}  // namespace

LinearSolver::LinearSolver(const Matrix& a)
    : m_(a.m()),
      n_(a.n()),
      A_(fitsInline(m_, n_) ? Matrix(a, 'C', aData_, aRows_) : Matrix(a)),
      factor_(m_ != n_             ? Matrix()
              : fitsInline(m_, n_) ? Matrix(n_, n_, factorData_, factorRows_)
                                   : Matrix(n_, n_)) {
    factorize();
}

// The values stay in the caller's array, so the row count alone decides whether aRows_ is large
// enough. Factorising overwrites factor_, which receives a copy of A_.
LinearSolver::LinearSolver(int m, int n, const double* data)
    : m_(m),
      n_(n),
      A_(m, n, const_cast<double*>(data), m <= kInline ? aRows_ : nullptr),
      factor_(m_ != n_             ? Matrix()
              : fitsInline(m_, n_) ? Matrix(n_, n_, factorData_, factorRows_)
                                   : Matrix(n_, n_)) {
    factorize();
}

LinearSolver::~LinearSolver() {
    delete sV_;
    delete U_;
    delete V_;
    // pivot_ may point into the object itself, and that array must not be passed to delete[]. A
    // null pivot_ passes the test and is harmless.
    if (pivot_ != pivotData_) delete[] pivot_;
}

void LinearSolver::factorize() {
    if (m_ == n_) {
        symmetric_ = A_.isSymmetric();
        fctA_ = &factor_;
        if (symmetric_) {
            factor_.copyValues(A_);
            if (cholesky(factor_, 0.0)) {
                choleskyOk_ = true;
                return;
            }
        }
        pivot_ = n_ <= kInline ? pivotData_ : new int[n_ > 0 ? n_ : 1];
        // A failed Cholesky attempt may have left factor_ partly overwritten, so A is copied in
        // again before LU starts.
        factor_.copyValues(A_);
        if (luFactor(factor_, pivot_) && allPivotsUsable(factor_)) return;
    }
    useDecomposition_ = true;
    if (pivot_ != pivotData_) delete[] pivot_;
    // solve takes a non-null pivot_ to mean a usable LU factor. Left set, it would send right-hand
    // sides through the factor just rejected.
    pivot_ = nullptr;
    decompose();
}

void LinearSolver::decompose() {
    const int p = m_ < n_ ? m_ : n_;
    sV_ = new Vector(p);
    if (symmetric_) {
        V_ = new Matrix(n_, n_);
        symmetricEigenUnsorted(A_, V_, *sV_);
        sortEigenDescending(*V_, *sV_);
        // U_ must be taken after the sort, or its rows would no longer match the order of the
        // values in sV_.
        U_ = new Matrix(*V_, 'T');
    } else {
        U_ = new Matrix(m_, m_, 'I');
        V_ = new Matrix(n_, n_, 'I');
        golubKahanSVD(A_, U_, V_, *sV_);
        V_->transposeInPlace();
    }
    // The first value cannot simply be used here: eigenvalues are sorted with their sign, so for 1
    // and -5 the largest square, 25, comes from the last one.
    maxSquaredValue_ = 0.0;
    for (int i = 0; i < p; ++i) {
        const double square = (*sV_)[i] * (*sV_)[i];
        if (square > maxSquaredValue_) maxSquaredValue_ = square;
    }
}

void LinearSolver::ensureDecomposed() {
    if (!sV_) decompose();
}

// Both factor paths start from a copy of b and overwrite it with the solution. The tolerance of
// the fallback applies to squares, so 1e-24 drops values below about 1e-12 of the largest
// magnitude.
Vector LinearSolver::solve(const Vector& b) {
    if (b.dim() != m_) return Vector();
    if (symmetric_ && choleskyOk_) {
        if (matrixMathCheck(fctA_ != nullptr, "fctA_ != (Matrix *)0", 1377)) {
            Vector x(b);
            choleskySolve(*fctA_, x, true);
            return x;
        }
    } else if (pivot_) {
        if (matrixMathCheck(fctA_ != nullptr, "fctA_ != (Matrix *)0", 1384)) {
            Vector x(b);
            luSolve(*fctA_, pivot_, x, true);
            return x;
        }
    }
    return pseudoSolve(b, 1e-24);
}

// Computes x = V_ q, where q holds the components of U_ b divided by the values that are kept.
Vector LinearSolver::pseudoSolve(const Vector& b, double tolerance) {
    if (b.dim() != m_) return Vector();
    ensureDecomposed();
    if (!matrixMathCheck(U_ && V_ && sV_, "U_ && V_ && sV_", 1364)) return Vector();
    const Vector t(*U_, b);
    Vector q(n_);
    const int p = sV_->dim();
    for (int i = 0; i < p; ++i) {
        const double s = (*sV_)[i];
        // With values 4 and 1e-13 and tolerance 1e-24, the limit is 1.6e-23: 16 passes and
        // divides, while 1e-26 gives 0. Because equality also drops a value, a zero matrix yields
        // 0 instead of dividing by zero.
        q[i] = tolerance * maxSquaredValue_ >= s * s ? 0.0 : t[i] / s;
    }
    return Vector(*V_, q);
}

Vector LinearSolver::singularValues() {
    ensureDecomposed();
    return Vector(*sV_);
}

Matrix LinearSolver::matrixU() {
    ensureDecomposed();
    return Matrix(*U_, 'T');
}

Matrix LinearSolver::matrixV() {
    ensureDecomposed();
    return Matrix(*V_, 'T');
}

Matrix LinearSolver::storedU() {
    if (!symmetric_) return Matrix();
    ensureDecomposed();
    return Matrix(*U_);
}

// Solves once per unit vector, reusing the stored factor. Without a usable factor, non-square A
// included, the columns equal those of pseudoInverse(1e-24).
Matrix LinearSolver::inverse() {
    Matrix result(n_, m_);
    Vector unit(m_);
    for (int i = 0; i < m_; ++i) {
        unit.zero();
        unit[i] = 1.0;
        result.setColumn(i, solve(unit));
    }
    return result;
}

Matrix LinearSolver::pseudoInverse(double tolerance) {
    Matrix result(n_, m_);
    Vector unit(m_);
    for (int i = 0; i < m_; ++i) {
        unit.zero();
        unit[i] = 1.0;
        result.setColumn(i, pseudoSolve(unit, tolerance));
    }
    return result;
}

Matrix LinearSolver::positiveFactor() {
    ensureDecomposed();
    const int p = sV_->dim();
    const Matrix r = U_->resized(p, m_, 0.0);
    // The product needs the rows of r twice, once plain and once scaled, so the scaling is done on
    // a copy.
    Matrix scaled(r);
    for (int i = 0; i < p; ++i) {
        const double s = (*sV_)[i];
        const double magnitude = s < 0.0 ? -s : s;
        for (int j = 0; j < m_; ++j)
            scaled[i][j] *= magnitude;
    }
    return Matrix(Matrix(r, 'T'), scaled);
}

Matrix LinearSolver::orthogonalFactor() {
    ensureDecomposed();
    const int p = sV_->dim();
    Matrix r = U_->resized(p, m_, 0.0);
    for (int i = 0; i < p; ++i) {
        // The sign moves into the left vector and the magnitude is dropped. A value of 0 is left
        // alone and so counts as +1.
        if ((*sV_)[i] < 0.0) {
            for (int j = 0; j < m_; ++j)
                r[i][j] = -r[i][j];
        }
    }
    const Matrix w = V_->resized(n_, p, 0.0);
    // w r is n x m and sums v_i u_i^T; the transpose turns that into the m x n sum of u_i v_i^T.
    return Matrix(Matrix(w, r), 'T');
}

double LinearSolver::conditionNumber() {
    ensureDecomposed();
    if (sV_->dim() == 0) return 0.0;  // an empty matrix has no values
    return (*sV_)[0] / (*sV_)[sV_->dim() - 1];
}

void LinearSolver::printDecomposition() {
    ensureDecomposed();
    if (symmetric_) {
        std::printf("Symmetric:\n\n");
        sV_->print("eigenvalues are", 0);
        Matrix(*U_, 'T').print("eigenvectors are (by column)", 0);
    } else {
        std::printf("Singular Value Decomposition:\n\n");
        Matrix(*U_, 'T').print("U'", 0);
        sV_->printAdaptive("D", 0);
        Matrix(*V_, 'T').print("V'", 0);
    }
}

void LinearSolver::printFactorization(const char* title) {
    std::printf("%s\n", title);
    // At most one of the first two branches can apply, since factorize returns after a successful
    // Cholesky before it sets pivot_. Neither of them triggers a decomposition.
    if (choleskyOk_) {
        fctA_->printFactor("Cholesky:", 0.0);
    } else if (pivot_) {
        fctA_->printFactor("L-U:", 1.0);
    } else {
        printDecomposition();
    }
}
