#pragma once
// A self-contained singular value decomposition on plain row-major arrays
// of doubles (Golub-Reinsch: Householder bidiagonalisation with scaling,
// explicit accumulation, implicit-shift QR with at most 30 iterations per
// value), and the least-squares solves built on it. No Matrix, no pool, no
// assertions; the working buffers live on the stack for the usual sizes
// (up to 32 columns and 1024 elements) and on the heap beyond.
//
// Conventions, which differ from golubKahanSVD:
// - a is m x n row-major, element (i, j) at a[i n + j]; on return it holds
//   U (m x n), whose COLUMN j is the left singular vector of w[j].
// - w: the n singular values, NOT sorted.
// - v: n x n row-major; on return its COLUMN j (v[i n + j]) is the right
//   singular vector of w[j].
// - A = U diag(w) V^T. Every value that converged is non-negative (its
//   column of v is negated when the value had to be made so); a value that
//   did not converge in 30 iterations is left as it stood (possibly
//   negative) and " no convergence when k=%d\n" is printed on standard
//   error (never on standard output, where the program reports its steps).

// Decomposes a (m >= n required): answers false and writes nothing when
// m < n, true otherwise.
bool svdDecompose(int m, int n, double* a, double* w, double* v);
// x = V W+ U^T b, where a zero w[j] contributes nothing.
void svdBackSubstitute(int m, int n, const double* u, const double* w, const double* v,
                       const double* b, double* x);
// w[j] = 0 for every j with fraction > w[j] / wmax, wmax the largest value
// (at least 0). All values 0 are left as they are.
void svdTruncate(int n, double* w, double fraction);
// The minimum-norm least-squares solution of A x = b with singular values
// below 1e-12 of the largest dropped. A is not changed. A wide A (m < n) is
// solved as if padded with zero rows, which gives the same answer.
void svdSolve(int m, int n, const double* a, const double* b, double* x);
// The same for a 3 x 3 system with the caller's cut-off fraction.
void svdSolve3x3(const double* a, const double* b, double* x, double fraction);
// out (n x m row-major) = V W+ U^T after truncation at 1e-12: the
// pseudo-inverse of A. A wide A is padded as in svdSolve.
void svdPseudoInverse(int m, int n, const double* a, double* out);
// Decomposes a copy of A into the caller's w (n values) and answers the
// largest over the smallest value, +infinity when the smallest is 0.
double svdConditionNumber(int m, int n, const double* a, double* w);
// Solves the 2 x 2 system M x = p by a rotation that makes M symmetric and
// a Jacobi rotation that makes it diagonal; M (row-major, in place) and p
// (in: right-hand side, out: solution). False for a singular system (M and
// p then stay as transformed so far).
bool solve2x2Rotations(double* m, double* p);
