#pragma once
// Least-squares planes through point sets: the best plane (smallest spread
// along its normal) through the selected points of an array, and its
// variants over other point sources.
//
// Points are numbered from 1: without a selection a fit reads points
// 1 .. size of the array, with a BitVector every set bit (read with
// getDoubles). All arithmetic is in doubles.
//
// What callers rely on:
// - The normal is the unit eigenvector of the smallest eigenvalue of the
//   scatter matrix, with its sign from the pivot rule of smallestEigenvector
//   (the component on the pivot axis is positive). There is no orientation
//   step: callers that need an outward or viewer-facing normal flip the
//   plane themselves (Plane::flip).
// - The plane passes through the centroid, or through the given centre; d
//   = normal . (that point).
// - The frame output has the normal as row 0 and the two in-plane principal
//   directions as rows 1 and 2 (not ordered by eigenvalue); the eigenvalue
//   output holds the scatter along those three rows. The eigenvalues are
//   sums over the points, not means.
// - Fewer than 3 selected points, or an array of 2 points or fewer, give
//   the zero plane (Plane::isValid false) and write no output.
// - The single pass sums the moments about the first point read, so points
//   far from the origin (georeferenced coordinates) fit as well as the same
//   points near it.

#include "geometry/matrix3.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"

class BitVector;
class BlockBitVector;
class IRealPArray;
class IndexedPointSource;
template <class T>
class ValueArray;

// The best plane through the selected points (all points without a
// selection). `centre`, when given, is the point the plane must pass
// through; the scatter is taken about it. Each output may be null.
Plane fitPlane(const IRealPArray& points, const BitVector* selection,
               const NaxVector* centre = nullptr, NaxVector* centroidOut = nullptr,
               Matrix3* frameOut = nullptr, NaxVector* eigenvaluesOut = nullptr);
// fitPlane over every point of the array.
Plane fitPlaneAllPoints(const IRealPArray& points, const NaxVector* centre = nullptr,
                        NaxVector* centroidOut = nullptr, Matrix3* frameOut = nullptr,
                        NaxVector* eigenvaluesOut = nullptr);

// The same over a BlockBitVector selection: only its member count is
// tested (at least 3), not the array size.
Plane fitPlaneBlock(const IRealPArray& points, const BlockBitVector& selection,
                    const NaxVector* centre = nullptr, NaxVector* centroidOut = nullptr,
                    Matrix3* frameOut = nullptr, NaxVector* eigenvaluesOut = nullptr);
// The same over an indexed point source; at least 3 set bits required.
Plane fitPlaneIndexed(const IndexedPointSource& source, const BitVector& selection,
                      const NaxVector* centre = nullptr, NaxVector* centroidOut = nullptr,
                      Matrix3* frameOut = nullptr, NaxVector* eigenvaluesOut = nullptr);
// The same over a plain array of vectors, in two passes (the mean, then the
// centred scatter): points[0 .. count - 1], or items 1 .. count of a
// ValueArray. A count of 2 or less gives the zero plane.
Plane fitPlaneToArray(const NaxVector* points, int count, NaxVector* centroidOut = nullptr,
                      Matrix3* frameOut = nullptr, NaxVector* eigenvaluesOut = nullptr);
Plane fitPlaneToArray(const ValueArray<NaxVector>& points, NaxVector* centroidOut = nullptr,
                      Matrix3* frameOut = nullptr, NaxVector* eigenvaluesOut = nullptr);
// The plane through a, b and the centroid g of the selected points (at
// least 3, else the zero plane): normal = normalised (b - a) x (g - a),
// d = normal . b. A null point counts as the origin.
Plane fitPlaneThroughPoints(const IRealPArray& points, const BitVector* selection,
                            const NaxVector* a, const NaxVector* b);
