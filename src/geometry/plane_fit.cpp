#include "geometry/plane_fit.h"

#include "data/arrays/value_array.h"
#include "geometry/indexed_point_source.h"
#include "geometry/point_walk.h"
#include "geometry/symmetric_eigen3.h"
#include "runtime/block_bit_vector.h"

namespace {

// Raw first and second moments of points about a shift (the first point
// added). Summing about a point of the set keeps the sums at the size of
// the set rather than of its distance from the origin, so the scatter
// matrix computed from them does not drown in rounding for georeferenced
// coordinates; mathematically the shift changes nothing.
struct Moments {
    int n = 0;
    double shift[3] = {0.0, 0.0, 0.0};
    double sx = 0.0, sy = 0.0, sz = 0.0;
    double xx = 0.0, xy = 0.0, xz = 0.0, yy = 0.0, yz = 0.0, zz = 0.0;

    void start(const double* p) {
        shift[0] = p[0];
        shift[1] = p[1];
        shift[2] = p[2];
        n = 1;  // the first point adds zeros to every sum
    }
    void add(const double* p) {
        const double x = p[0] - shift[0];
        const double y = p[1] - shift[1];
        const double z = p[2] - shift[2];
        ++n;
        sx += x;
        sy += y;
        sz += z;
        xx += x * x;
        xy += x * y;
        xz += x * z;
        yy += y * y;
        yz += y * z;
        zz += z * z;
    }
    void take(const double* p) { n == 0 ? start(p) : add(p); }
};

// The plane of the moments: scatter about the centre (or the centroid),
// its smallest eigenvector, and the optional outputs.
Plane planeFromMoments(const Moments& mo, const NaxVector* centre, NaxVector* centroidOut,
                       Matrix3* frameOut, NaxVector* eigenvaluesOut) {
    const double n = mo.n;
    const double mx = mo.sx / n;
    const double my = mo.sy / n;
    const double mz = mo.sz / n;
    const NaxVector shift(mo.shift[0], mo.shift[1], mo.shift[2]);
    const NaxVector centroid(shift.x + mx, shift.y + my, shift.z + mz);
    if (centroidOut) *centroidOut = centroid;

    Matrix3 s;
    NaxVector through;
    if (centre) {
        // S = sum p p^T - q (sum p)^T - (sum p) q^T + n q q^T, all relative to the shift.
        through = *centre;
        const double qx = centre->x - shift.x;
        const double qy = centre->y - shift.y;
        const double qz = centre->z - shift.z;
        s(0, 0) = mo.xx - 2.0 * qx * mo.sx + n * qx * qx;
        s(1, 1) = mo.yy - 2.0 * qy * mo.sy + n * qy * qy;
        s(2, 2) = mo.zz - 2.0 * qz * mo.sz + n * qz * qz;
        s(0, 1) = mo.xy - qx * mo.sy - mo.sx * qy + n * qx * qy;
        s(0, 2) = mo.xz - qx * mo.sz - mo.sx * qz + n * qx * qz;
        s(1, 2) = mo.yz - qy * mo.sz - mo.sy * qz + n * qy * qz;
    } else {
        // About the mean: S = sum p p^T - n m m^T.
        through = centroid;
        s(0, 0) = mo.xx - mx * mo.sx;
        s(1, 1) = mo.yy - my * mo.sy;
        s(2, 2) = mo.zz - mz * mo.sz;
        s(0, 1) = mo.xy - mx * mo.sy;
        s(0, 2) = mo.xz - mx * mo.sz;
        s(1, 2) = mo.yz - my * mo.sz;
    }
    s(1, 0) = s(0, 1);
    s(2, 0) = s(0, 2);
    s(2, 1) = s(1, 2);

    NaxVector normal;
    smallestEigenvector(s, normal);
    if (frameOut || eigenvaluesOut) {
        Matrix3 r;
        Matrix3 t;
        frameFromDirection(normal, r);
        rotateSymmetric(s, r, t);
        jacobiRotateLower(t, r);
        if (frameOut) *frameOut = r;
        if (eigenvaluesOut) eigenvaluesOut->set(t(0, 0), t(1, 1), t(2, 2));
    }
    return Plane(normal, dotProduct(normal, through));
}

// The two-pass fit of a plain sequence of vectors.
template <class Get>
Plane fitCentred(int count, Get get, NaxVector* centroidOut, Matrix3* frameOut,
                 NaxVector* eigenvaluesOut) {
    if (count <= 2) return Plane();
    NaxVector mean;
    for (int i = 0; i < count; ++i)
        mean += get(i);
    mean *= 1.0 / count;
    Moments mo;
    mo.n = count;
    mo.shift[0] = mean.x;
    mo.shift[1] = mean.y;
    mo.shift[2] = mean.z;
    for (int i = 0; i < count; ++i) {
        const NaxVector d = get(i) - mean;
        mo.xx += d.x * d.x;
        mo.xy += d.x * d.y;
        mo.xz += d.x * d.z;
        mo.yy += d.y * d.y;
        mo.yz += d.y * d.z;
        mo.zz += d.z * d.z;
    }
    // The centred sums of the deviations are 0 by construction.
    return planeFromMoments(mo, nullptr, centroidOut, frameOut, eigenvaluesOut);
}

// The single-pass fit over the members of a selection (at least 3), each
// point read by read(i, xyz).
template <class Selection, class Read>
Plane fitSelected(const Selection& selection, Read read, const NaxVector* centre,
                  NaxVector* centroidOut, Matrix3* frameOut, NaxVector* eigenvaluesOut) {
    if (selection.getNumSet() < 3) return Plane();
    Moments mo;
    double p[3];
    for (int i = selection.nextSet(0); i >= 0; i = selection.nextSet(i)) {
        read(i, p);
        mo.take(p);
    }
    if (mo.n == 0) return Plane();
    return planeFromMoments(mo, centre, centroidOut, frameOut, eigenvaluesOut);
}

}  // namespace

Plane fitPlane(const IRealPArray& points, const BitVector* selection, const NaxVector* centre,
               NaxVector* centroidOut, Matrix3* frameOut, NaxVector* eigenvaluesOut) {
    if (selection && selection->getNumSet() < 3) return Plane();
    const int size = points.size();
    if (size <= 2) return Plane();
    Moments mo;
    forEachPoint(points, selection, [&](int, const double* p) { mo.take(p); });
    if (mo.n == 0) return Plane();
    return planeFromMoments(mo, centre, centroidOut, frameOut, eigenvaluesOut);
}

Plane fitPlaneAllPoints(const IRealPArray& points, const NaxVector* centre, NaxVector* centroidOut,
                        Matrix3* frameOut, NaxVector* eigenvaluesOut) {
    return fitPlane(points, nullptr, centre, centroidOut, frameOut, eigenvaluesOut);
}

Plane fitPlaneBlock(const IRealPArray& points, const BlockBitVector& selection,
                    const NaxVector* centre, NaxVector* centroidOut, Matrix3* frameOut,
                    NaxVector* eigenvaluesOut) {
    return fitSelected(
        selection, [&](int i, double* p) { points.getDoubles(i, p); }, centre, centroidOut,
        frameOut, eigenvaluesOut);
}

Plane fitPlaneIndexed(const IndexedPointSource& source, const BitVector& selection,
                      const NaxVector* centre, NaxVector* centroidOut, Matrix3* frameOut,
                      NaxVector* eigenvaluesOut) {
    return fitSelected(
        selection, [&](int i, double* p) { source.pointAt(i, p); }, centre, centroidOut, frameOut,
        eigenvaluesOut);
}

Plane fitPlaneToArray(const NaxVector* points, int count, NaxVector* centroidOut, Matrix3* frameOut,
                      NaxVector* eigenvaluesOut) {
    if (!points) return Plane();
    return fitCentred(
        count, [points](int i) { return points[i]; }, centroidOut, frameOut, eigenvaluesOut);
}

Plane fitPlaneToArray(const ValueArray<NaxVector>& points, NaxVector* centroidOut,
                      Matrix3* frameOut, NaxVector* eigenvaluesOut) {
    return fitCentred(
        points.count(), [&points](int i) { return points[i + 1]; }, centroidOut, frameOut,
        eigenvaluesOut);
}

Plane fitPlaneThroughPoints(const IRealPArray& points, const BitVector* selection,
                            const NaxVector* a, const NaxVector* b) {
    const int count = selection ? selection->getNumSet() : points.size();
    if (count < 3) return Plane();
    NaxVector sum;
    int n = 0;
    forEachPoint(points, selection, [&](int, const double* p) {
        sum += NaxVector(p[0], p[1], p[2]);
        ++n;
    });
    if (n == 0) return Plane();
    const NaxVector g = sum * (1.0 / n);
    const NaxVector pa = a ? *a : NaxVector();
    const NaxVector pb = b ? *b : NaxVector();
    NaxVector normal = (pb - pa).cross(g - pa);
    normal.normalize();
    return Plane(normal, dotProduct(normal, pb));
}
