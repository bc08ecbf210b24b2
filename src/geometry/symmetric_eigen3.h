#pragma once
// Closed-form and iterative eigen routines on symmetric 3x3 matrices, and
// the orthonormal frame around a direction: what the plane, circle and
// sphere fits need of a scatter matrix (the direction of least spread, a
// frame around it and the other two eigenvalues).
//
// Sign rule of smallestEigenvector, which fixes the sign of every plane
// normal the fits return: the closed form sets the component of its pivot
// axis (the axis of the largest cofactor of lambda I - S, which for a simple
// eigenvalue is the largest component of the eigenvector) to 1 before
// normalising, so that component is positive. When the closed form gives no
// eigenvector, |S v - (v^T S v) v| > 1e-9 for the trace-normalised S (a
// nearly repeated smallest eigenvalue that 12 Newton steps do not resolve,
// collinear points whose cofactors are rounding noise), the answer is the
// last column of symmetricEigen on M turned so that its largest component is
// positive; when all three cofactors vanish exactly (a repeated root) it is
// that column with the solver's own sign.
//
// smallestEigenvector, frameFromDirection, rotateSymmetric and
// jacobiRotateLower allocate nothing; neither does the fallback of
// smallestEigenvector (symmetricEigen runs on the stack for 3 x 3).

#include "geometry/matrix3.h"
#include "geometry/nax_vector.h"

// An orthonormal right-handed frame whose row 0 is the unit direction. A
// direction with x^2 < 1e-8 and y^2 < 1e-8 (along the z axis, or zero)
// gives the fixed frame (0, 0, 1), (0, 1, 0), (-1, 0, 0), whatever the sign
// of z.
void frameFromDirection(const NaxVector& direction, Matrix3& frame);
// The unit eigenvector of the smallest eigenvalue of a symmetric M (the
// zero vector for a zero trace); sign rule above.
void smallestEigenvector(const Matrix3& m, NaxVector& out);
// s = (3 / trace) m; returns 3 / trace. A zero trace gives a zero s and 0.
double normalizeTrace(const Matrix3& m, Matrix3& s);
// t = r m r^T: t(i, j) = r_i . (m r_j) over the rows r_i of r.
void rotateSymmetric(const Matrix3& m, const Matrix3& r, Matrix3& t);
// One rotation of frame rows 1 and 2 that zeroes t(1, 2) and t(2, 1), with
// t updated to match; row 0, column 0 and t(0, 0) stay.
void jacobiRotateLower(Matrix3& t, Matrix3& r);
// Rows of r are eigenvectors of a symmetric m, eigenvalue k belonging to
// row k: row 0 carries the smallest; rows 1 and 2 are not ordered.
void eigenDecompose3(const Matrix3& m, Matrix3& r, NaxVector& values);
// The unit eigenvector of the eigenvalue of largest magnitude, by power
// iteration (M^4 per round) from (1, 1, 1), then the axes; when no start
// converges, the vector whose last change was smallest.
void dominantEigenvector(const Matrix3& m, NaxVector& out);
// record = (a, b, c, d, e) stands for [[a, c, d], [c, b, e], [d, e, 1]]:
// its first three values become the eigenvector of the smallest eigenvalue
// and the fourth that eigenvalue; the fifth stays.
void smallestEigenOfPacked(double* record);
