#pragma once
// Principal curvatures of a point neighbourhood from a height field fitted
// over a plane: h(x, y) = a x^2 + b x y + c y^2 + d x + e y + f by least
// squares, x and y along two orthonormal axes in the plane and h along its
// normal, all measured from a given origin on the plane. The curvatures are
// those of the fitted surface above the origin (x = y = 0): the eigenvalues
// of its shape operator, k1 >= k2, in 1 / model length, positive where the
// surface bends towards the normal. They do not depend on which in-plane
// axes are taken.
//
// The fit needs at least 6 points spread so that the six coefficients are
// determined (not all on one line or one conic through the origin's
// neighbourhood); otherwise, or with values that are not finite, it fails.

#include "host/search/point_index.h"

struct PrincipalCurvatures {
    bool ok = false;
    double k1 = 0.0;
    double k2 = 0.0;
};

// Over the first `limit` entries of a neighbour list (all when limit < 0),
// positions from the index that filled it; `normal` need not be unit length
// but must not be zero.
PrincipalCurvatures heightFieldCurvatures(const PointIndex& index, const NeighbourList& list,
                                          const double origin[3], const double normal[3],
                                          int limit = -1);
