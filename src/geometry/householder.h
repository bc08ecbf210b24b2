#pragma once
// The orthogonal building blocks shared by the symmetric eigen solver and the
// Golub-Kahan decomposition: plane rotations applied to rows or columns of a
// Matrix, and Householder reflections H = I - beta h h^T applied from a start
// index on without forming H (beta = 0 is the identity).
//
// Index and size checks are reported (source "matrixMath") and the routine
// then returns without touching its operands.

class Matrix;
class Vector;

// r^2 = a^2 + b^2; (c, s) = (1, 0) when r^2 = 0, else (a / r, b / r).
void givensParameters(double a, double b, double* c, double* s);

// For every column j (old values on the right):
//   M[k][j] = c M[k][j] - s M[i][j],  M[i][j] = c M[i][j] + s M[k][j].
void rotateRows(Matrix& m, int i, int k, double c, double s);
// For every row j (old values on the right):
//   M[j][k] = c M[j][k] - s M[j][i],  M[j][i] = s M[j][k] + c M[j][i].
void rotateColumns(Matrix& m, int i, int k, double c, double s);

// Turns v[i0 ..] into a reflection vector: with sigma the norm of the tail,
// beta = 1 / (sigma (sigma + |v[i0]|)), alpha = -sigma when v[i0] > 0 and
// +sigma otherwise, v[i0] -= alpha. The reflection then maps the tail as it
// was given onto alpha e_i0. A zero tail sets beta to 0 and leaves alpha
// unwritten.
void householderVector(Vector& v, int i0, double* beta, double* alpha);
// w[k] -= beta (h . w from i0) h[k] for k >= i0.
void applyHouseholderToVector(const Vector& h, double beta, int i0, Vector& w);
// M = M H on rows i0 .. m-1 and columns j0 .. n-1.
void applyHouseholderRight(Matrix& m, int i0, int j0, const Vector& h, double beta);
// M = H M on rows i0 .. m-1 and columns j0 .. n-1.
void applyHouseholderLeft(Matrix& m, int i0, int j0, const Vector& h, double beta);
