#pragma once
// INbhd: the host's local fitter. It is bound to a point list (IPtList, which
// holds the neighbourhood rules) and fits the points of that list's current
// entries. Every look-up of "INbhd" gives a new fitter (each worker thread
// resolves its own); a point neighbourhood also carries one
// (IPtNbhd::companion).
//
// The current fit. The fitter fits the bound list's entries as they stand:
// an operation that needs a fit (normal, score, axes, origin, valueAt,
// curvatureAt, check) fits them when the list was centred or changed since
// the last fit, and otherwise reuses it. fit() always fits anew.
//
// Fit values: the one place that says what each value means
// - count: the number of entries fitted (the centre included).
// - centroid: the mean position (1/count) sum p over the entries.
// - covariance: C = (1/count) sum (p - centroid)(p - centroid)^T, in model
//   units squared (divided by count, not count - 1).
// - eigenvalues: lambda0 <= lambda1 <= lambda2, the eigenvalues of C in
//   ascending order, never negative. lambda_i is the mean squared distance
//   of the entries from the centroid along axis i; lambda0 is the mean
//   squared distance from the fitted plane (sqrt(lambda0): its RMS residual).
// - axes (axes()): axes[i] is the unit eigenvector of lambda_i; a
//   right-handed orthonormal frame, axes[0] x axes[1] = axes[2]. Sign rule:
//   the component of largest magnitude of axes[0] and of axes[2] is positive
//   (the first such component on a tie); axes[1] = axes[2] x axes[0].
// - origin (origin()): the centroid.
// - normal (normal(), normalOf()): axes[0], the normal of the plane through
//   the centroid, unit length; (0, 0, 0) when the fit failed. Its sign
//   follows the sign rule, which says nothing about the surface's outside;
//   fit() can orient it by per-point data, and when it turns the normal,
//   axes[0] and axes[1] turn with it (the frame stays right-handed) for as
//   long as that fit is current.
// - curvature value (fit()): lambda0 / (lambda0 + lambda1 + lambda2), the
//   surface variation: 0 on an exact plane, about r^2 / (24 R^2) on a small
//   evenly sampled cap of patch radius r on a sphere of radius R, 1/3 for
//   points spread alike in every direction; always in 0..1/3, 0 when the fit
//   failed. Never negative, never NaN.
// - score (score()): round(32767 * 3 * curvature value): 0 on a plane, 32767
//   for points spread alike in every direction; 0 when the fit failed.
// - check (check()): 0 when the fit failed; 1 when the entries form a clean
//   surface patch: the curvature value is at most 1/24 (a residual well
//   below the patch's spread) and lambda1 >= lambda2 / 16 (the patch spreads
//   in two directions, not along a strip); 2 for any other successful fit
//   (an edge, a corner, a strip or noise).
// - A fit fails with fewer than 3 entries, with a coordinate that is not
//   finite, with every entry at one position (lambda2 = 0) or with the entries
//   on one line (lambda1 <= 1e-12 lambda2).
// - principal curvatures (curvatureAt): of the height field
//   h(x, y) = a x^2 + b x y + c y^2 + d x + e y + f fitted by least squares
//   over the entries, x and y along the plane's in-plane axes and h along its
//   normal, taken at the foot of the point on the plane: k1 >= k2 are the
//   eigenvalues of the shape operator (units: 1 / model length), positive
//   where the surface bends towards the normal. Needs 6 entries spread so
//   that the height fit is determined.
//
// - spread values (spreadValues()): lambda0, lambda1, lambda2 of the current
//   fit, ascending; so 1 - sqrt(lambda0 / lambda1) lies in 0..1 whenever
//   lambda1 > 0 (0 for points spread alike across and along the surface,
//   near 1 for a clean thin patch). (0, 0, 0) when the fit failed.
//
// - refined planes (refine, refineWide): the tangent plane, at the point's
//   foot on a given plane, of the height field (as for curvatureAt) fitted
//   over the entries in that plane's frame: through the fitted surface point
//   above the foot, its unit normal the surface normal there, on the side of
//   the given plane's normal. refineWide weights each entry by
//   1 / (1 + (d / s)^2), d its in-plane distance from the foot and s the RMS
//   of those distances, so that the near entries decide the plane. On a
//   noise-free sphere sampled around the point both lie within a degree of
//   the true tangent plane.
// - orientation reference (setNormal): a direction the current fit's normal
//   is turned to agree with (dot product not negative); axes[0] and axes[1]
//   turn with it. It lasts as long as that fit: a new fit (the list centred
//   again or changed) follows the sign rule again.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class IPtList;
class NaxVector;
class Plane;
class RealPArray;

class INbhd : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INbhd";

    // slot 0: Binds the fitter to a point list made by the host (null
    // unbinds); drops the current fit. False for a list of another maker.
    virtual bool bind(IPtList* list) = 0;
    // slot 1: The principal-component plane (as fitPlane: the fit's normal,
    // through the centroid) of the at most maxPoints entries nearest
    // `point`: those of the bound list's entries that come first in the
    // list's order (ascending distance, the centre first) when the list is
    // centred on `point`; otherwise the same entries found afresh (the point
    // and its maxPoints - 1 nearest neighbours within the list's radius).
    // They are summed in an order fixed by the entries, so the same list
    // gives the same plane every time. Written into `plane`; false (plane
    // untouched) when the fit failed or no list is bound. The list's entries
    // and the current fit stay as they are.
    virtual bool fitPlaneNear(Plane& plane, int point, int maxPoints) = 0;
    // slot 2: The plane of the current fit of the entries (the principal-
    // component plane: the fit's normal, through the centroid) into
    // `plane`, its normal of unit length. `flag` is reserved (pass 0). False
    // when the fit failed; `plane` is left untouched then.
    virtual bool fitPlane(Plane& plane, int flag) = 0;
    // slot 3: Fits the entries anew and answers the curvature value (see
    // above); `normal` receives the fitted normal, flipped to agree (dot
    // product >= 0) with the entry of `data` (an array indexed by point
    // number, see IPtNbhd::FitData) for the list's centre, when data is
    // given and holds a non-zero vector there. On failure: 0 and the zero
    // vector.
    virtual double fit(NaxVector& normal, const RealPArray* data) = 0;
    // slot 4: Judges the current fit: 0, 1 or 2 (see above). With a plane
    // given and a successful fit, *plane receives the fitted plane (the
    // normal of the current fit, through the centroid).
    virtual int check(Plane* plane) = 0;
    // slot 5: Replaces `plane` (whose normal must not be zero) by the
    // refined plane at point `point` (see above). False, `plane` untouched,
    // without a list, for a point the list's index does not hold, or when
    // the height fit fails.
    virtual bool refine(Plane& plane, int point) = 0;
    // slot 6: The same with the distance-weighted fit (see above). The flags
    // are reserved (pass 0).
    virtual bool refineWide(Plane& plane, int point, int flag1, int flag2) = 0;
    // slot 7: The score of the current fit, 0..32767 (see above).
    virtual int score() = 0;
    // slot 8: The distance (model units, not negative) of point `point` from
    // the plane of the current fit; `foot` (three doubles, may be null)
    // receives the point's foot on that plane. The three trailing arguments
    // are reserved (pass 0). 0 for no value: a failed fit, or a point that
    // the list's index does not hold (foot untouched then).
    virtual double valueAt(int point, double* foot, int reserved1, int reserved2,
                           int reserved3) = 0;
    // slot 9: The principal curvatures (see above) at point `point`, in the
    // frame of `plane` (null: the plane of the current fit). *k1 and *k2 (either
    // may be null) receive them, k1 >= k2; the answer is max(|k1|, |k2|). On
    // failure 0, with k1 and k2 set to 0.
    virtual double curvatureAt(int point, const Plane* plane, double* k1, double* k2) = 0;
    // slot 10: Takes an orientation reference for the current fit (see
    // above); `flag` is reserved (pass 0). False, nothing turned, when the
    // fit failed or the reference is null, zero or not finite.
    virtual bool setNormal(const float* normal, int flag) = 0;
    // slot 11: The normal of the current fit into `normal`; false (and the
    // zero vector) when the fit failed.
    virtual bool normal(NaxVector& normal) = 0;
    // slot 12: The normal at point `point`: the bound list is centred on the
    // point (unless it already is) and its current fit's normal answered;
    // the zero vector on failure.
    virtual NaxVector normalOf(int point) = 0;
    // slot 13: The three axes of the current fit into axes[0..2]; false (and
    // three zero vectors) when the fit failed. Collinear entries still give
    // their axes, with axes[2] along the line, and answer false.
    virtual bool axes(NaxVector* axes) = 0;
    // slot 14: The centroid of the current fit; false (and the zero vector)
    // with fewer than 3 entries or a coordinate that is not finite.
    virtual bool origin(NaxVector& origin) = 0;
    // slot 15: Readies the current fit of the entries (fits them when the
    // list changed since the last fit), so that the values above can be
    // read. False when the fit failed.
    virtual bool evaluate() = 0;
    // slot 16: The three spread values of the current fit (see above) into
    // values[0..2]. False, and three zeros, when the fit failed.
    virtual bool spreadValues(double* values) = 0;
    // slot 17: The principal directions of the height field (as for
    // curvatureAt) at point `point` in the frame of the current fit, with
    // a <= b the magnitudes of the two principal curvatures: `first`
    // receives the direction of b (the stronger bend), `second` the
    // direction of a; both unit tangents at right angles. It also sets the
    // type answered by nbhdType(0). False, two zero vectors and type 0,
    // when the fit or the height fit fails.
    virtual bool principalDirections(int point, NaxVector& first, NaxVector& second) = 0;
    // slot 18: The type of the last principal-direction query for `query`
    // 0 (other queries answer 0): 1 when the patch bends in one direction
    // only (a cylinder-like patch: a below a fifth of b), else 0.
    virtual int nbhdType(int query) const = 0;
    // slot 19: The three normal-spread values of the entries into
    // values[0..2]: the eigenvalues, ascending, of (1/count) sum n n^T over
    // the entries' normals from `normals` (indexed by point number, each
    // made unit length; zero normals left out, count the number used). They
    // sum to 1: (0, 0, 1) where the normals agree, (0, 1/2, 1/2) across a
    // 90 degree crease, so values[1] / values[2] tells how far the normals
    // turn. False, and three zeros, without a list, without normals or with
    // no usable normal.
    virtual bool curvatureValues(const RealPArray* normals, double* values) = 0;
    // slot 20: Readies the entries for a quadric fit (the list's entries in
    // the order of the rules). False without entries.
    virtual bool prepareQuadric() = 0;
    // slot 21: The quadric fit at point `point`: the height field
    // h = a x^2 + b x y + c y^2 + d x + e y + f fitted by least squares over
    // the entries, in the frame of the point's normal from `normals` through
    // the point (the entries' fitted plane normal when that one is zero or
    // no array is given); with `weights` (indexed by point number) each
    // entry's squared residual is weighted by its weight, and entries of
    // weight 0 are left out. `plane` receives the tangent plane of the
    // fitted surface above the point (unit normal on the side of the frame's
    // normal). False, `plane` untouched, with fewer than 6 entries of
    // non-zero weight, when the fit is not determined, or for a point the
    // list's index does not hold.
    virtual bool fitQuadric(Plane& plane, int point, const RealPArray* normals,
                            const NaxMM::Array<float>* weights) = 0;
    // slot 22: Fits the entries anew (as fit above) and writes the fitted
    // plane (the fit's normal, through the centroid) into `plane`, its
    // normal turned to agree (dot product >= 0) with the entry of `normals`
    // for the list's centre when that entry is a non-zero vector. Answers
    // the curvature value as fit does. `flag` is reserved (pass 0). On
    // failure 0, `plane` untouched.
    virtual double fit(Plane& plane, const RealPArray* normals, int flag) = 0;
};
