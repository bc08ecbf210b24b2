#pragma once
// The sphere through the selected points (all points 1 .. size without a
// selection): the algebraic sphere fit on the points centred at their mean
// and scaled into the cube [-1, 1]^3, then an acceptance test on the
// geometric residuals.
//
// What callers rely on:
// - A fit is rejected when the mean squared scaled residual
//   ((|p - centre| - radius) f)^2, f the scale, exceeds 0.005 (0.0001 for
//   fitSphereIndexed), or when the radius is not a finite number: the
//   radius is then 0 and the centre stays as fitted.
// - Points that all coincide give radius 0 with the common point as
//   centre; a system without a finite solution gives radius 0 with the
//   mean as centre. No point gives the cleared record.
// - The caller passes 4 or more points.

#include "runtime/fit_records.h"

class BitVector;
class IRealPArray;
class IndexedPointSource;

SphereRecord fitSphere(const IRealPArray& points, const BitVector* selection);
// The same over an indexed point source and its selection, with the
// acceptance limit 0.0001.
SphereRecord fitSphereIndexed(const IndexedPointSource& source, const BitVector& selection);
