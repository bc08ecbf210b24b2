#pragma once
// Eigenvalues and eigenvectors of a real symmetric matrix: Householder
// reduction to tridiagonal form, then the implicit symmetric QR iteration
// with Wilkinson shift.
//
// Conventions callers rely on:
// - Eigenvectors are the COLUMNS of the eigenvector matrix Q, so that
//   A = Q diag(lambda) Q^T.
// - The sorted forms order the eigenvalues by signed value, descending: the
//   most negative comes last, and so does its column. Equal values keep the
//   order the iteration left them in (the vectors of a repeated value are
//   any orthonormal basis of its space).
// - A tridiagonal matrix is the pair d (n diagonal elements) and e (n - 1
//   off-diagonal elements, e[k] coupling rows k and k + 1).
//
// The iteration gives up on a block that does not converge: after 10 sweeps
// on the trailing block, and after 30 sweeps per element on any other block
// (a non-number never converges); the values of such a block are left as
// they stand. Size checks are reported (source "matrixMath") and the
// routine then returns with its outputs as given. Matrices of up to 16 rows
// are solved on the stack, without the small-block pool.

class Matrix;
class Vector;

// Eigenvalues of the n x n row-major array `a`, sorted descending, into
// `values`; eigenvector k into column k of the row-major n x n `vectors`.
// `a` is not changed.
void symmetricEigen(int n, const double* a, double* values, double* vectors);
// out = the eigenvalues in the order the iteration leaves them; q (when not
// null, n x n) receives the eigenvectors as columns. a is not changed (a
// copy is reduced). Returns out.
Vector& symmetricEigenUnsorted(const Matrix& a, Matrix* q, Vector& out);
// Sorts values descending (stable) and the columns of q with them. Returns
// values.
Vector& sortEigenDescending(Matrix& q, Vector& values);
// symmetricEigen for a 3 x 3 array, started by one Jacobi rotation in the
// plane (0, 2) instead of the Householder reduction.
void symmetricEigen3(const double* a, double* values, double* vectors);

// Reduces a square a in place to tridiagonal form. Afterwards the diagonal
// holds d, a[j][j+1] and a[j+1][j] hold e[j], and the elements below the
// subdiagonal hold the reflection vectors: reflection j has h[j+1] =
// lead[j], h[k] = a[k][j] for k >= j + 2 and beta[j].
void tridiagonalize(Matrix& a, Vector& lead, Vector& beta);
// q = H0 H1 ... H(n-2) from tridiagonalize's output, column by column.
void accumulateTridiagonalQ(const Matrix& a, const Vector& lead, const Vector& beta, Matrix& q);
// d becomes the eigenvalues of the tridiagonal (d, e), e is destroyed and q
// (when not null) is multiplied on the right by every rotation. Returns d.
Vector& tridiagonalQR(Vector& d, Vector& e, Matrix* q);
