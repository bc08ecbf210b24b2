#pragma once
// The stand-in host's surface-patch service ("INurbUtils"): least-squares
// tensor-product B-spline patches (StandInNurbSurface) over the parameter
// square [0, 1]^2, with a smoothing energy that carries the patch across
// the parts of the square where there are no points.
//
// The fit. With S the patch (uCount x vCount control points of degrees
// uDegree, vDegree on clamped uniform knots; a degree is taken between 1
// and its count - 1), the points p_k at parameters (u_k, v_k), k < n, and
// the weight record {a, b, c}, the control points minimise
//
//   c / n * sum_k |S(u_k, v_k) - p_k|^2
//     + tolerance * ( a * M(S) + b * B(S) ),
//
//   M(S) = integral over [0, 1]^2 of |S_u|^2 + |S_v|^2              (membrane)
//   B(S) = integral over [0, 1]^2 of |S_uu - P_uu|^2 + 2 |S_uv - P_uv|^2
//                                      + |S_vv - P_vv|^2            (bending)
//
// with P the least-squares cubic in (u, v) through the points (the points'
// polynomial surface; their quadric when they determine no cubic, flat when
// they determine neither). So:
// - the record {a, b, c} weighs stretching, bending and closeness to the
//   points: the hole fillers' {0, 0.4, 1.0} asks for no stretching term (a
//   membrane pulls a patch flat where it has no points, flattening a curved
//   hole) and a bending term of 0.4 against the points' 1.0;
// - the bending is the thin-plate energy of the patch's departure from the
//   points' cubic: where there are no points (over a hole) the patch bends
//   as the surrounding surface does and adds the least bending of its own,
//   and where there are points the term resists only bending that the
//   cubic does not explain (noise), so curved surfaces are not flattened.
//   A sphere cap continues across a hole within a small fraction of its
//   sagitta, and any cubic is reproduced. Curvature beyond the cubic is
//   smoothed in a strip along the edges of the parameter square (about a
//   tenth of it at the hole fillers' tolerance), where a hole filler has
//   no hole: its points ring the hole;
// - the tolerance scales the smoothing against the mean squared distance to
//   the points (both have the units of length squared, and the parameter
//   square is the unit square, so the fit depends neither on the model's
//   scale nor on the number of points): the hole fillers' 1e-5 smooths
//   noise of a few hundredths of the point spacing and follows smooth data
//   closely; a smaller tolerance (the refit's 1e-6) follows the points more
//   closely still;
// - a plane is reproduced exactly (up to rounding): when every point lies
//   on a plane, so does the cubic and every control point, and so does
//   the patch.
// The order arrays are not needed (each point's knot span is found from its
// parameters) and may be null. Parameters outside [0, 1] are taken at the
// nearest edge. A ridge of 1e-12 of the matrix's mean diagonal keeps the
// system solvable when the points determine too little (all on one line of
// the square).
//
// No patch (null) when there are no points, an array is missing, a point or
// parameter is not finite, a count is below 2, a degree below 1, the
// tolerance or a weight is negative or not finite, the point weight c is
// not positive, or the system cannot be solved.
//
// One service object answers every look-up; fits keep no state in it, so
// several threads may fit at once.

#include "host_api/inurb_utils.h"

class StandInNurbUtils : public virtual INurbUtils {
public:
    static constexpr const char kClassName[] = "StandInNurbUtils";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    ITQNurbSurface* fitSurface(const NaxVector* points, int count, const double* u, const double* v,
                               int uCount, int uDegree, int vCount, int vDegree, double tolerance,
                               const double* weights, const int* uOrder,
                               const int* vOrder) override;
};
