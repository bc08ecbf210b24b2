/*
 * Reduces a point set to its mean and to a rotation along its principal axes. principalFrame walks
 * the points twice, once for the centroid and once for the scatter about it, so both walks must
 * see the same selection. The eigenvectors come back as rows of a frame and leave as columns of
 * the result.
 */
#include "geometry/principal_frame.h"

#include "geometry/matrix3.h"
#include "geometry/point_walk.h"
#include "geometry/symmetric_eigen3.h"

NaxVector centroidOf(const IRealPArray& points, const BitVector* selection) {
    NaxVector sum;
    int n = 0;
    forEachPoint(points, selection, [&](int, const double* p) {
        sum += NaxVector(p[0], p[1], p[2]);
        ++n;
    });
    return n > 0 ? sum * (1.0 / n) : NaxVector();
}

Matrix4 principalFrameAbout(const IRealPArray& points, const BitVector* selection,
                            const NaxVector& centre) {
    Matrix3 s = {};
    int n = 0;
    forEachPoint(points, selection, [&](int, const double* p) {
        const double d[3] = {p[0] - centre.x, p[1] - centre.y, p[2] - centre.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                s(r, c) += d[r] * d[c];
        ++n;
    });
    if (n == 0) return Matrix4();

    Matrix3 frame;
    NaxVector values;
    eigenDecompose3(s, frame, values);
    int largest = 0;
    int smallest = 0;
    // Eigenvalues may come in any order. With values 5, 1, 9, row 2 becomes the major axis and row
    // 1 the normal; row 0 is not read, as the cross product supplies the middle axis.
    for (int k = 1; k < 3; ++k) {
        if (values[k] > values[largest]) largest = k;
        if (values[k] < values[smallest]) smallest = k;
    }
    NaxVector u(frame(largest, 0), frame(largest, 1), frame(largest, 2));
    NaxVector w(frame(smallest, 0), frame(smallest, 1), frame(smallest, 2));
    u.normalize();
    w.normalize();
    w -= u * dotProduct(u, w);
    // This order of factors makes w x v point along u, so the columns w, v, u form a right-handed
    // rotation and not a reflection.
    const NaxVector v = u.cross(w);
    return Matrix4(w, v, u, NaxVector());
}

Matrix4 principalFrame(const IRealPArray& points, const BitVector* selection) {
    return principalFrameAbout(points, selection, centroidOf(points, selection));
}
