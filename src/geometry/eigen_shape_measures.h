#pragma once
// Shape measures taken from the eigenvalues of a point set's moment
// matrices, and the debug listing of a 6x6 line eigen system.

class BitVector;
class IRealPArray;

// For the selected entries i of a contiguous array of float triples:
// 27 s0 s1 s2 / (s0 + s1 + s2)^3 over the singular values s of sum v v^T
// (about the origin): 1 for vectors spread equally in all directions, 0 for
// vectors confined to a plane. An empty selection (or only zero vectors)
// gives 0.
double isotropyMeasure(const float* triples, const BitVector& selection);
// The smallest over the largest singular value of the 6x6 moment matrix of
// the normal lines (2 (q x n), n) of the selected points, q the point moved
// to the centroid and scaled into a box of half-size 0.1. The normal lines of
// a surface of revolution, a helical or a translational surface belong to
// one linear complex, which makes the ratio small. Fewer than two points, a
// scaled coordinate that is not finite (all points coincide) or no normal
// at all gives 0.
double lineComplexRatio(const BitVector& selection, const IRealPArray& points,
                        const IRealPArray& normals);
// Eigenpair k: values[k] and the components vectors[k], vectors[k + 6], ...,
// vectors[k + 30]. Prints one line per pair, ordered by the ratio of the
// first three components' squares to the last three's (descending), each
// half then by eigenvalue (ascending), and a blank line.
void printLineEigenTable(const double* vectors, const double* values);
