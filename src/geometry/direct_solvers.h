#pragma once
// Direct solvers on a square Matrix: in-place Cholesky, L D L^T and LU
// factorisations, the triangular and diagonal substitutions that use them,
// solves and inverses built on them, and the condensation of a symmetric
// matrix onto its leading block. The Gauss-Jordan inverse is
// Matrix::invert (matrix.h, defined with these routines).
//
// Factor layouts, all in the matrix that was factorised:
//   Cholesky (A = L L^T): L on and below the diagonal (positive diagonal),
//     its mirror L^T above it.
//   L D L^T: L strictly below the diagonal (unit diagonal implied), D on
//     it; the upper triangle is never written.
//   LU (P A = L U): L's multipliers strictly below the diagonal (unit
//     diagonal implied), U on and above it.
// Pivot record: n ints owned by the caller. After luFactor, row i of the
// factor is row pivot[i] of the matrix as given, so (P b)[i] = b[pivot[i]].
//
// Substitutions and solves take an in-place flag: in place they overwrite
// and return the given right-hand side, otherwise they return a new heap
// Vector (the caller deletes it) and leave the given one as it was. The
// `diagonal` argument of the substitutions: when it is not 0 every step
// divides by it (1 solves with a unit-diagonal factor), when it is 0 by the
// factor's own diagonal element.
//
// Checks of sizes and of a null pivot record are reported (source
// "matrixMath") and the routine then returns without touching anything:
// factorisations answer false, solves their right-hand side (or an
// unchanged copy), inverses the matrix as given (or an unchanged copy).
// Nothing here allocates for a system of up to 32 unknowns on caller
// storage, apart from the copies that a solve not in place returns.

class Matrix;
class Vector;

// A = L L^T. False at a pivot below 1e-12 (rows before it hold the factor,
// the rest is partly modified). A pivot below minPivot > 0 is raised to it.
bool cholesky(Matrix& a, double minPivot);
// A = L D L^T; false at a pivot <= 0.
bool ldltFactor(Matrix& a);
// P A = L U with scaled partial pivoting (row scale factors taken once
// before elimination). A column without a usable pivot gets a zero pivot
// and is skipped; only the last pivot decides the result: true when its
// square is above 1e-20. Works on m x n matrices (min(m, n) pivots).
bool luFactor(Matrix& a, int* pivot);
// luFactor that also writes |U[p][p]| of the last pivot p to *lastPivot.
bool luFactorWithPivot(Matrix& a, int* pivot, double* lastPivot);

// L x = b over the first min(L.m, L.n) elements; leading zeros of b are
// skipped. Without a given diagonal a zero pivot gives an infinite or
// non-number component (and a report).
Vector* forwardSubstitute(const Matrix& l, Vector& b, double diagonal, bool inPlace);
// U x = b; trailing zeros of b are skipped. Without a given diagonal a zero
// pivot gives a zero component, never a division by zero.
Vector* backSubstitute(const Matrix& u, Vector& b, double diagonal, bool inPlace);
// The same two with the matrix read transposed, so that the upper part of
// a factor serves as a lower one and the reverse.
Vector* forwardSubstituteTransposed(const Matrix& l, Vector& b, double diagonal, bool inPlace);
Vector* backSubstituteTransposed(const Matrix& u, Vector& b, double diagonal, bool inPlace);
// x[i] = b[i] / D[i][i] for i < b.dim.
Vector* diagonalSolve(const Matrix& d, Vector& b, bool inPlace);

Vector* choleskySolve(const Matrix& factor, Vector& b, bool inPlace);
Vector* ldltSolve(const Matrix& factor, Vector& b, bool inPlace);
// A x = b from luFactor's factor and pivot record.
Vector* luSolve(const Matrix& factor, const int* pivot, Vector& b, bool inPlace);
// A^T x = b from the same factor.
Vector* luSolveTransposed(const Matrix& factor, const int* pivot, Vector& b, bool inPlace);

// A^-1 through LU of a copy, one unit-vector solve per column: A itself
// (in place) or a new heap Matrix. A singular A gives non-numbers or zero
// components, not a failure.
Matrix* luInverse(Matrix& a, bool inPlace);
Matrix* luInverseWithPivot(Matrix& a, double* lastPivot, bool inPlace);

// Exchanges pivot[i] and pivot[k].
void swapPivot(int* pivot, int i, int k);

// out = the leading k x k block after eliminating the trailing rows and
// columns from k on: the Schur complement A11 - A12 A22^-1 A21 when no zero
// pivot stops the elimination. A matrix that is not symmetric (or k outside
// 0..n) gives a 0 x 0 output.
void condenseSymmetric(Matrix& out, const Matrix& a, int k);
