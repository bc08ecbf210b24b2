/*
 * Closed-form arithmetic on small vectors, matrices and float triples, with no state kept between
 * calls. The in-place products save the old values they still need before overwriting them, while
 * the n x n product writes each sum straight into its result.
 */
#include "geometry/vector_helpers.h"

#include <cmath>
#include <cstdio>

#include "data/points/ireal_p_array.h"

void multiplyRowsBy(Matrix3& p, const Matrix3& q) {
    for (int r = 0; r < 3; ++r) {
        // Writing column 0 would spoil the sums for columns 1 and 2, so the old row is saved
        // first. q must not be p itself, because its rows are read after p has begun to change.
        const double x = p(r, 0);
        const double y = p(r, 1);
        const double z = p(r, 2);
        for (int c = 0; c < 3; ++c)
            p(r, c) = x * q(0, c) + y * q(1, c) + z * q(2, c);
    }
}

void transformInPlace(const Matrix3& m, NaxVector& v) {
    const NaxVector old = v;
    v.x = m(0, 0) * old.x + m(0, 1) * old.y + m(0, 2) * old.z;
    v.y = m(1, 0) * old.x + m(1, 1) * old.y + m(1, 2) * old.z;
    v.z = m(2, 0) * old.x + m(2, 1) * old.y + m(2, 2) * old.z;
}

void multiplyMatrixVector(int n, const double* p, const double* q, double* r) {
    for (int i = 0; i < n; ++i) {
        const double* row = p + static_cast<long>(i) * n;
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += row[j] * q[j];
        r[i] = sum;
    }
}

double normalizeInPlace(NaxVector& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Squares that underflow also give length 0, so such a tiny vector is left unscaled.
    if (length == 0.0) return 0.0;
    v.x /= length;
    v.y /= length;
    v.z /= length;
    return length;
}

double maxAbsDifference(const NaxVector& a, const NaxVector& b) {
    const double dx = std::fabs(a.x - b.x);
    const double dy = std::fabs(a.y - b.y);
    const double dz = std::fabs(a.z - b.z);
    const double m = dx > dy ? dx : dy;
    return m > dz ? m : dz;
}

float floatDotSquared(const float* a, const float* b) {
    const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return d * d;
}

float floatDistanceSquared(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

bool quantizedDotMatches(const float* a, const float* b, int t) {
    const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const float scaled = -64.0f * d;
    // Written as a negated test so that a NaN is rejected too; the bound keeps the conversion to
    // int in range.
    if (!(std::fabs(scaled) < 1e9f)) return false;  // no integer step near t
    // A dot product of 0.51 gives -32.64 and k = -32, so t = 31, 32 and 33 match with sums -1, 0
    // and 1.
    const int k = static_cast<int>(scaled);
    const long sum = static_cast<long>(t) + k;
    return sum * sum < 2;
}

int compareFloat3ByZYX(const void* a, const void* b) {
    const float* p = static_cast<const float*>(a);
    const float* q = static_cast<const float*>(b);
    for (int i = 2; i >= 0; --i) {
        // A NaN passes neither test, so the next coordinate decides.
        if (p[i] < q[i]) return -1;
        if (p[i] > q[i]) return 1;
    }
    return 0;
}

void printFloatPoints(const IRealPArray& points, int count) {
    for (int i = 0; i < count; ++i) {
        float p[3] = {0.0f, 0.0f, 0.0f};
        points.getFloats(i, p);
        std::printf("%8.5f  %8.5f  %8.5f\n", p[0], p[1], p[2]);
    }
}
