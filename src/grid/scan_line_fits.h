#pragma once
// The numerical routines of the scan-line kernel (ScanHandler): float
// 3-vector helpers, the line plane, the plane fit through a small set of
// points (scatter matrix, trace normalisation, smallest eigenvector by Newton
// steps on the characteristic polynomial), the lower median, and the 2-D line
// and parabola fits of the line smoother. Plain code: no host calls, floats
// for points, doubles inside the eigen solve.

namespace ScanHandler {

// A vector counts as unit length when 0.99 <= |v|^2 <= 1.01.
constexpr float kUnitLow = 0.99f;
constexpr float kUnitHigh = 1.01f;

inline void copy3(float* out, const float* a) {
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}
inline void add3(float* out, const float* a, const float* b) {
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
    out[2] = a[2] + b[2];
}
inline void subtract3(float* out, const float* a, const float* b) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}
inline void scale3(float* out, const float* a, float s) {
    out[0] = a[0] * s;
    out[1] = a[1] * s;
    out[2] = a[2] * s;
}
inline void negate3(float* v) {
    v[0] = -v[0];
    v[1] = -v[1];
    v[2] = -v[2];
}
inline float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline void cross3(float* out, const float* a, const float* b) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline float lengthSquared3(const float* a) {
    return dot3(a, a);
}
inline float distanceSquared3(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return dot3(d, d);
}
// Scales v to unit length when its length is above 0; answers the length.
float normalize3(float* v);
// t·b + (1 - t)·a.
inline void blend3(float* out, const float* a, const float* b, float t) {
    for (int k = 0; k < 3; ++k)
        out[k] = t * b[k] + (1 - t) * a[k];
}
inline void swap3(float* a, float* b) {
    for (int k = 0; k < 3; ++k) {
        const float t = a[k];
        a[k] = b[k];
        b[k] = t;
    }
}
inline float minFloat(float a, float b) {
    return a < b ? a : b;
}
inline float maxFloat(float a, float b) {
    return a > b ? a : b;
}
// The determinant of the row-major 3x3 matrix m.
float determinant3(const float* m);
inline bool isUnitVector(const float* v) {
    const float q = lengthSquared3(v);
    return q >= kUnitLow && q <= kUnitHigh;
}

// A line's scan plane: unit normal n and offset d; the signed distance of p
// is n · p - d.
struct LinePlane {
    float normal[3] = {0, 0, 0};
    float offset = 0;

    void set(const float* n, float d) {
        copy3(normal, n);
        offset = d;
    }
    void negate() {
        negate3(normal);
        offset = -offset;
    }
    float signedDistance(const float* p) const { return dot3(normal, p) - offset; }
};

// Plane through n points (3 floats each) by the smallest eigenvector of their
// scatter matrix. False for n <= 2, for points that are all equal (trace 0)
// and for points on one line (the two smallest eigenvalues coincide and no
// normal is defined).
bool fitPlane(const float* points, int n, LinePlane& plane);
// Scales the symmetric 3x3 matrix (row-major) by 3 / trace; false when the
// trace is 0.
bool normalizeTrace(double* m);
// The unit eigenvector of the smallest eigenvalue of a symmetric 3x3 matrix
// (row-major). False (v zero) when the smallest eigenvalue is double and
// its eigenvector not unique: two eigenvalues zero (the sum of the
// principal 2x2 minors below 1e-12 trace², points on one line), or every
// principal 2x2 minor zero after subtracting the eigenvalue.
bool smallestEigenvector(const double* m, double* v);
// The element of rank (n - 1) / 2 of the n values in ascending order
// (quickselect; the values are reordered). 0 for n <= 0.
float lowerMedian(float* values, int n);
// Centroid and unit principal direction of n 2-D points; false for n <= 1 or
// when no direction is defined.
bool fitLine2D(const float* xs, const float* ys, int n, float* centroid, float* direction);
// Least-squares parabola w = a·u² + b·u + e in the frame of centroid m and
// unit direction t; coefficients answered as (e, b, a). False when the normal
// equations are singular.
bool fitQuadratic2D(const float* xs, const float* ys, int n, const float* m, const float* t,
                    float* coefficients);
// Distance of p from the line through b with direction normalise(a - b).
float distanceToLine(const float* p, const float* a, const float* b);
// Ascending comparator of floats for qsort (-1, 0, 1).
int compareFloats(const void* a, const void* b);

}  // namespace ScanHandler
