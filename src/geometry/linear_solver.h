#pragma once
// LinearSolver: one m x n matrix A and the answers the fits ask of it, the
// solution of A x = b, singular values (eigenvalues for a symmetric A),
// singular vectors, inverses, pseudo-inverses and polar factors.
//
// At construction a square A is factorised: Cholesky when it is symmetric,
// LU otherwise or when Cholesky fails. The LU counts as failed when any
// pivot has U[k][k]^2 <= 1e-20 (not only the last one), so a singular
// square system is never solved through a factor that silently puts 0 into
// some components. Without a usable factor (A not square, or both
// factorisations failed) the decomposition is made at once and solve gives
// the minimum-norm least-squares answer. Otherwise the decomposition (the
// symmetric eigen decomposition for a symmetric A, Golub-Kahan otherwise) is
// made on first need and kept.
//
// Conventions, p = min(m, n); in both cases A = U_^T diag(sV_) V_^T on the
// leading p rows of U_ and columns of V_:
// - Symmetric A: sV_ holds the eigenvalues, signed, sorted descending;
//   V_ = Q with the eigenvectors in its COLUMNS, U_ = Q^T.
// - Otherwise: sV_ holds the singular values, non-negative, sorted
//   descending; ROW i of U_ is the left vector u_i, COLUMN i of V_ the
//   right vector v_i.
// - matrixU returns U_^T (column i = u_i); matrixV returns V_^T, so that
//   A = matrixU diag(singularValues) matrixV with the right vectors in the
//   ROWS of matrixV: the vector of the smallest value is its LAST row, and
//   for a wide m x n system its rows m .. n-1 span A's null space (row 4 of
//   a 4 x 5 system).
//
// A right-hand side of the wrong size gives an empty vector.

#include "geometry/matrix.h"
#include "geometry/vector.h"

class LinearSolver {
public:
    // Copies a, then factorises.
    explicit LinearSolver(const Matrix& a);
    // Borrows the caller's row-major m x n array (kept alive and unchanged
    // for the solver's life), then factorises.
    LinearSolver(int m, int n, const double* data);
    ~LinearSolver();
    LinearSolver(const LinearSolver&) = delete;
    LinearSolver& operator=(const LinearSolver&) = delete;

    // x with A x = b: through the Cholesky or LU factor when there is one,
    // else pseudoSolve (b, 1e-24). Empty when b.dim != m.
    Vector solve(const Vector& b);
    // The minimum-norm least-squares solution, dropping every value with
    // s_i^2 <= tolerance max s^2. Empty when b.dim != m.
    Vector pseudoSolve(const Vector& b, double tolerance);
    // A copy of the p values (eigenvalues for a symmetric A).
    Vector singularValues();
    // U_^T: column i = u_i.
    Matrix matrixU();
    // V_^T: row i = v_i.
    Matrix matrixV();
    // Symmetric A: a copy of U_ (eigenvectors in rows); otherwise 0 x 0.
    Matrix storedU();
    // n x m: column i = solve(e_i).
    Matrix inverse();
    // n x m: column i = pseudoSolve(e_i, tolerance).
    Matrix pseudoInverse(double tolerance);
    // m x m: sum over i < p of |s_i| u_i u_i^T ((A A^T)^1/2, or |A| for a
    // symmetric A).
    Matrix positiveFactor();
    // m x n: sum over i < p of sign(s_i) u_i v_i^T (the orthogonal polar
    // factor, or the sign matrix of a symmetric A).
    Matrix orthogonalFactor();
    // sV_[0] / sV_[last], unguarded (infinite for a last value of 0); 0 for
    // an empty matrix.
    double conditionNumber();
    void printDecomposition();
    void printFactorization(const char* title);

    bool isSymmetric() const { return symmetric_; }
    bool isCholeskyFactored() const { return choleskyOk_; }
    bool usesDecomposition() const { return useDecomposition_; }

private:
    void factorize();
    void decompose();
    void ensureDecomposed();

    // Systems of up to kInline rows and columns keep A, its factor and the
    // pivot record inside the object: a solver on the stack then takes
    // nothing from the heap or the pool until it needs the decomposition.
    static constexpr int kInline = 8;
    static bool fitsInline(int m, int n) { return m <= kInline && n <= kInline; }

    int m_ = 0;
    int n_ = 0;
    double* aRows_[kInline];
    double aData_[kInline * kInline];
    double* factorRows_[kInline];
    double factorData_[kInline * kInline];
    int pivotData_[kInline];
    Matrix A_;
    Matrix factor_;  // fctA_ points here once a factor is made
    Matrix* U_ = nullptr;
    Matrix* V_ = nullptr;
    Matrix* fctA_ = nullptr;
    Vector* sV_ = nullptr;
    bool symmetric_ = false;
    bool choleskyOk_ = false;
    bool useDecomposition_ = false;
    int* pivot_ = nullptr;
    double maxSquaredValue_ = 0.0;
};
