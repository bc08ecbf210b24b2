#pragma once
// The cone (or cylinder) about a known axis line, from the profile of the
// selected points: each point's axial coordinate h along the axis from the
// given origin and its distance rho from the axis line; a straight profile
// rho = a + g h is a cone of slope g (a cylinder when g is near 0).
//
// What callers rely on:
// - A cone result always has a positive slope and an axis pointing from the
//   apex into the opening: a falling profile reverses the given axis.
// - A profile that is not a straight line (the smaller principal spread
//   above 0.05 of the larger, or no spread at all), or a line across the
//   axis (every point at one height: no finite slope), gives apex (0, 0, 0),
//   the given axis and slope 0.
// - A cylinder-like profile (g^2 < 0.0001) gives slope 0, the mean radius
//   in the apex's first value, zeros in the other two and the given axis.
// - ConeParams::isValid is false for both; no point gives the cleared
//   record. The axis is assumed of unit length.

#include "geometry/nax_vector.h"
#include "runtime/fit_records.h"

class BitVector;
class IRealPArray;

ConeParams fitConeWithAxis(const IRealPArray& points, const BitVector* selection,
                           const NaxVector& axis, const NaxVector& origin);
