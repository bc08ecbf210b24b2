#pragma once
// The local origin of a set of positions, kept in double. Copies of
// positions held in single precision (the scan-line kernel's lines, the gap
// filler's result) hold them relative to it: a float keeps steps of 0.5 m
// at 6·10^6 but of micrometres within a scan's size of its centre, so such
// copies keep the data's precision wherever the data sit. Whoever takes
// positions out of such a copy adds the origin back.
//
// The origin is the centre of the positions' box, or zero when that centre
// lies within the box's size (its longest side) of zero in every
// coordinate: there every coordinate is at most 1.5 times that size, floats
// hold the positions relative to zero within three times as finely as
// relative to the centre, and data near zero are held exactly as they are
// (results there stay what they always were).

#include <vector>

#include "geometry/nax_vector.h"

class BitVector;
class IRealPArray;

// The origin of the points of `points` that are not members of `skip`
// (null: none skipped), points with a coordinate that is not finite left
// out; zero without such a point.
NaxVector localOrigin(const IRealPArray& points, const BitVector* skip);

// The origin of the points of `points` that are members of `members`, by
// the same rule (points with a coordinate that is not finite left out).
NaxVector localOriginOfMembers(const IRealPArray& points, const BitVector& members);

// The origin of positions within the box from `low` to `high` (by the rule
// above); zero for an empty box (a low above its high) or one that is not
// finite.
NaxVector localOriginOfBox(const double low[3], const double high[3]);

// The origin of the points of a list, by the same rule.
NaxVector localOrigin(const std::vector<NaxVector>& points);
