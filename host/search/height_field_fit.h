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
//
// Weighted form: each point's equation is weighted by
// 1 / (1 + (d / s)^2), d its distance from the origin in the plane and s
// the RMS of those distances, so that the points near the origin decide the
// surface there and the far ones only steady it.

#include "host/search/point_index.h"
#include "runtime/nax_mm_array.h"

struct PrincipalCurvatures {
    bool ok = false;
    double k1 = 0.0;
    double k2 = 0.0;
};

// The tangent plane of the fitted surface above the origin: through the
// surface point origin + h(0, 0) n, its unit normal (-h_x, -h_y, 1) in the
// frame (u, v, n), on the side of the given normal.
struct TangentPlane {
    bool ok = false;
    double point[3] = {0.0, 0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
};

// Over the first `limit` entries of a neighbour list (all when limit < 0),
// positions from the index that filled it; `normal` need not be unit length
// but must not be zero.
PrincipalCurvatures heightFieldCurvatures(const PointIndex& index, const NeighbourList& list,
                                          const double origin[3], const double normal[3],
                                          int limit = -1);

// The tangent plane of the height field above the origin (see above); with
// `weighted` the fit weights the points by their distance from the origin.
// With `pointWeights` (indexed by point number) each point's squared residual
// is weighted by its weight as well, and points of weight 0 (or below, or
// not a number) are left out; the fit then needs 6 points of non-zero weight.
TangentPlane heightFieldTangentPlane(const PointIndex& index, const NeighbourList& list,
                                     const double origin[3], const double normal[3], bool weighted,
                                     int limit = -1,
                                     const NaxMM::Array<float>* pointWeights = nullptr);
