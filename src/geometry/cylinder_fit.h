#pragma once
// The circle about a known axis direction: the cross-section of a cylinder
// whose axis direction is given, fitted to the selected points (all points
// 1 .. size without a selection) by the algebraic (Kasa) circle fit in the
// plane across the axis.
//
// What callers rely on: the result's centre lies on the cylinder axis in
// the cross-section plane through the centroid of the points; its normal is
// the axis exactly as passed in (not normalised again); its radius is the
// cylinder radius. A negative radicand gives a NaN radius, which
// CircleRecord::isValid rejects. No point gives the cleared record. The
// axis is assumed of unit length; the caller passes 3 or more points.

#include "geometry/nax_vector.h"
#include "runtime/fit_records.h"

class BitVector;
class IRealPArray;

CircleRecord fitCylinderWithAxis(const IRealPArray& points, const BitVector* selection,
                                 const NaxVector& axis);
// The same over points[0 .. count - 1] of a plain array, the 3x3 system
// solved by Cramer's rule (a singular system gives the cleared record).
CircleRecord fitCylinderWithAxisToArray(const NaxVector* points, int count, const NaxVector& axis);

// Two unit vectors across a unit axis a: the second and third columns of
// the rotation that carries the x axis onto a, so (a, u1, u2) is
// orthonormal. Within 0.00001 of the x axis (ay^2 + az^2 below it) they
// are (0, 1, 0) and (0, 0, 1).
void axesAcross(const NaxVector& axis, NaxVector& u1, NaxVector& u2);
