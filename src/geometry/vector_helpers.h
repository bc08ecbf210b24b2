#pragma once
// Small pure helpers on three-vectors, 3x3 matrices and float triples that
// the eigen routines, the fits and the direction table share. A float
// triple is three 32-bit floats.

#include "geometry/matrix3.h"
#include "geometry/nax_vector.h"

class IRealPArray;

// p := p q (each row r of p replaced by r q).
void multiplyRowsBy(Matrix3& p, const Matrix3& q);
// v := m v.
void transformInPlace(const Matrix3& m, NaxVector& v);
// r = p q for an n x n row-major p and an n-vector q (r must not alias q).
void multiplyMatrixVector(int n, const double* p, const double* q, double* r);
// Scales v to unit length and returns its former length; a zero vector
// stays zero and 0 is returned.
double normalizeInPlace(NaxVector& v);
// The largest absolute coordinate difference.
double maxAbsDifference(const NaxVector& a, const NaxVector& b);
// (a . b)^2 and |a - b|^2 of two float triples, in float.
float floatDotSquared(const float* a, const float* b);
float floatDistanceSquared(const float* a, const float* b);
// With k = -64 (a . b) truncated toward zero: true when (t + k)^2 < 2, that
// is when the dot product in 64ths lies within one step of t.
bool quantizedDotMatches(const float* a, const float* b, int t);
// Three-way comparator of float triples for qsort: ascending by the third
// value, then the second, then the first; 0 when all three are equal.
int compareFloat3ByZYX(const void* a, const void* b);
// Prints points 0 .. count-1 of an array as "%8.5f  %8.5f  %8.5f\n".
void printFloatPoints(const IRealPArray& points, int count);
