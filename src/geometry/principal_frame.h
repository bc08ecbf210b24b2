#pragma once
// The centroid and the principal axes of a point set. Points as the plane
// fits read them: 1 .. size without a selection, else the set bits.

#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"

class BitVector;
class IRealPArray;

// The mean of the points; the zero vector when there is none.
NaxVector centroidOf(const IRealPArray& points, const BitVector* selection);
// The rotation whose columns are, in order, the axis of least spread (the
// normal axis), the middle axis and the axis of largest spread, from the
// scatter about `centre`; no translation. It maps local coordinates (along
// the normal, the middle and the major axis) to world directions. Of equal
// eigenvalues the lower frame row wins both choices. No point gives the
// identity.
Matrix4 principalFrameAbout(const IRealPArray& points, const BitVector* selection,
                            const NaxVector& centre);
// principalFrameAbout the centroid.
Matrix4 principalFrame(const IRealPArray& points, const BitVector* selection);
