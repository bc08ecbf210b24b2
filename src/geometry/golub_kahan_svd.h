#pragma once
// Singular value decomposition of an arbitrary m x n Matrix: Householder
// bidiagonalisation, then the Golub-Kahan implicit-shift QR iteration on the
// bidiagonal matrix, with the values made non-negative and sorted at the end.
//
// Conventions callers rely on (p = min(m, n)):
// - d holds exactly p singular values, non-negative, sorted descending
//   (equal values keep the order the iteration left them in).
// - The singular vectors are the ROWS of U (m x m) and V (n x n):
//   A = sum over i < p of d[i] u_i v_i^T with u_i row i of U and v_i row i
//   of V, that is A = U^T diag(d) V on the leading p rows.
// - m > n: rows n .. m-1 of U are an orthonormal basis of the complement of
//   A's column space. m < n: rows m .. n-1 of V are an orthonormal basis of
//   A's null space.
// - A value that the iteration left negative is made positive by negating
//   its row of the first factor that the bidiagonal iteration rotates: U for
//   m >= n, V for m < n.
//
// A block that does not split within 30 steps per element (a non-number
// never does) is left as it stands. Size checks are reported (source
// "matrixMath") and the routine then returns with its outputs as given.
// Matrices of up to 256 elements and 16 rows are reduced on the stack.

class Matrix;
class Vector;

// d (returned) receives the singular values; u and v, when not null, are
// overwritten with the singular vectors in rows. a is not changed.
Vector& golubKahanSVD(const Matrix& a, Matrix* u, Matrix* v, Vector& d);
// Reduces w in place to bidiagonal form (upper for m >= n, lower for
// m < n) and multiplies u and v from the left by the reflections, so that
// w = u a v^T holds throughout. Only the bidiagonal of w is meaningful
// afterwards.
void bidiagonalize(Matrix& w, Matrix* u, Matrix* v);
// Diagonalises the upper bidiagonal (d, e) (e[k] couples d[k] and d[k+1]),
// rotating rows of u and v so that B = u A v^T is kept; then
// sortSingularValues. Returns d.
Vector& bidiagonalSVD(Vector& d, Vector& e, Matrix* u, Matrix* v);
// Makes every value non-negative (negating that row of u), then sorts the
// values descending (stable) and the first d.dim rows of u and v with them.
void sortSingularValues(Vector& d, Matrix* u, Matrix* v);
