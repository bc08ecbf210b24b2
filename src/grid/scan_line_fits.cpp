/*
 * Implements the plane, line and parabola fits and the selection and distance helpers, all without
 * shared state. fitPlane gathers a scatter matrix in doubles, passes it through normalizeTrace and
 * then smallestEigenvector, and takes the resulting vector as the normal. fitLine2D yields a
 * centroid and unit direction in the form that fitQuadratic2D expects as its frame. The fits write
 * their results only after their last check, so a false answer leaves the caller's outputs as they
 * were.
 */
#include "grid/scan_line_fits.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ScanHandler {

float normalize3(float* v) {
    const float length = std::sqrt(lengthSquared3(v));
    // A zero vector stays zero instead of turning into NaN, and the returned 0 tells the caller
    // so.
    if (length > 0) scale3(v, v, 1 / length);
    return length;
}

float determinant3(const float* m) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

bool fitPlane(const float* points, int n, LinePlane& plane) {
    if (n <= 2) return false;
    double mean[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            mean[k] += points[3 * i + k];
    for (double& c : mean)
        c /= n;
    // Sums of products of the offsets from the mean; the direction in which the points spread
    // least is the plane's normal.
    double s[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const double d[3] = {points[3 * i] - mean[0], points[3 * i + 1] - mean[1],
                             points[3 * i + 2] - mean[2]};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                s[3 * r + c] += d[r] * d[c];
    }
    // Bringing the eigenvalue sum to 3 makes the absolute stopping threshold of the Newton steps
    // independent of the size and number of the points. Scaling does not change the eigenvectors.
    if (!normalizeTrace(s)) return false;
    double v[3];
    if (!smallestEigenvector(s, v)) return false;
    const float normal[3] = {static_cast<float>(v[0]), static_cast<float>(v[1]),
                             static_cast<float>(v[2])};
    // The offset is n · mean, which puts the plane through the centroid.
    plane.set(normal, static_cast<float>(v[0] * mean[0] + v[1] * mean[1] + v[2] * mean[2]));
    return true;
}

bool normalizeTrace(double* m) {
    const double trace = m[0] + m[4] + m[8];
    if (trace == 0) return false;
    // A diagonal of 4, 2, 0 has trace 6 and factor 0.5, and becomes 2, 1, 0.
    const double f = 3 / trace;
    for (int k = 0; k < 9; ++k)
        m[k] *= f;
    return true;
}

bool smallestEigenvector(const double* m, double* v) {
    // d, q and e are the trace, the sum of the principal 2x2 minors and the determinant: the
    // coefficients of x³ - d·x² + q·x - e, whose roots are the eigenvalues.
    const double d = m[0] + m[4] + m[8];
    const double q =
        (m[4] * m[8] - m[5] * m[7]) + (m[0] * m[8] - m[2] * m[6]) + (m[0] * m[4] - m[1] * m[3]);
    const double e = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
    // Q is the sum of the products of eigenvalue pairs: about zero when two
    // eigenvalues are (points on one line), so that the smallest is double
    // and no eigenvector of it is defined.
    v[0] = v[1] = v[2] = 0;
    // Comparing with d² keeps the test independent of the matrix's scale, and passing it also
    // makes the division by q below possible.
    if (q <= 1e-12 * d * d) return false;
    // For a scatter matrix, which has no negative eigenvalues, e / q is at or below the smallest
    // one, so Newton climbs to that root rather than another. Eigenvalues 0.1, 0.9 and 2 give 0.18
    // / 2.09 = 0.0861, and the first step reaches about 0.0997.
    double lambda = e / q;
    for (int step = 0; step < 12; ++step) {
        const double slope = q - lambda * (2 * d - 3 * lambda);
        // The slope is zero at a multiple root; stopping keeps the current estimate and avoids
        // dividing by zero.
        if (slope == 0) break;
        const double change = (e - lambda * (q - lambda * (d - lambda))) / slope;
        lambda += change;
        if (change * change <= 1e-18) break;
    }
    double a[9];
    for (int k = 0; k < 9; ++k)
        a[k] = m[k];
    a[0] -= lambda;
    a[4] -= lambda;
    a[8] -= lambda;
    // The three principal 2x2 minors: rows and columns {1,2}, {0,2}, {0,1};
    // the component outside the chosen one is fixed to 1.
    const int pairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    int best = 0;
    double bestSquare = -1;
    for (int k = 0; k < 3; ++k) {
        const int r = pairs[k][0], c = pairs[k][1];
        const double minor = a[3 * r + r] * a[3 * c + c] - a[3 * r + c] * a[3 * c + r];
        // The largest minor gives the best conditioned 2x2 system. Starting from -1 lets a zero
        // minor be recorded too, and the check after the loop then rejects it.
        if (minor * minor >= bestSquare) {
            bestSquare = minor * minor;
            best = k;
        }
    }
    if (!(bestSquare > 0)) return false;
    const int r = pairs[best][0], c = pairs[best][1], fixed = best;
    const double det = a[3 * r + r] * a[3 * c + c] - a[3 * r + c] * a[3 * c + r];
    // With the fixed component at 1, its column moves to the right-hand side and Cramer's rule
    // solves rows r and c for the other two. A diagonal of 2, 1, 0 has eigenvalue 0 and its only
    // nonzero minor in rows 0 and 1, so the answer is (0, 0, 1).
    const double br = -a[3 * r + fixed], bc = -a[3 * c + fixed];
    v[fixed] = 1;
    v[r] = (br * a[3 * c + c] - a[3 * r + c] * bc) / det;
    v[c] = (a[3 * r + r] * bc - br * a[3 * c + r]) / det;
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
    return true;
}

float lowerMedian(float* values, int n) {
    if (n <= 0) return 0;
    const int rank = (n - 1) / 2;
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int a = hi - lo;
        // The median of three samples serves as pivot, which avoids the worst splits on sorted
        // input. Being a value from the range, it also stops both scans below without bounds
        // checks.
        float p0 = values[lo + a / 4], p1 = values[lo + a / 2], p2 = values[lo + 3 * a / 4];
        if (p0 > p1) std::swap(p0, p1);
        if (p1 > p2) std::swap(p1, p2);
        if (p0 > p1) std::swap(p0, p1);
        const float pivot = p1;
        int i = lo, j = hi;
        while (i <= j) {
            while (values[i] < pivot)
                ++i;
            while (values[j] > pivot)
                --j;
            // Values equal to the pivot are swapped as well, so both indices move on and the loop
            // always progresses.
            if (i <= j) std::swap(values[i++], values[j--]);
        }
        // Now lo..j holds values up to the pivot, i..hi values from it upwards, and anything
        // between equals it, so a rank in the gap is already in place. For {5, 1, 4, 2} the rank
        // is 1 and the answer 2.
        if (rank <= j)
            hi = j;
        else if (rank >= i)
            lo = i;
        else
            break;
    }
    return values[rank];
}

bool fitLine2D(const float* xs, const float* ys, int n, float* centroid, float* direction) {
    if (n <= 1) return false;
    double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += xs[i];
        my += ys[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = xs[i] - mx, dy = ys[i] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    const double b = sxx + syy, c = sxx * syy - sxy * sxy;
    const double discriminant = b * b - 4 * c;
    if (discriminant < 0) return false;
    // The larger eigenvalue of the 2x2 scatter matrix, the spread along the line.
    const double v = (b + std::sqrt(discriminant)) / 2;
    // Each matrix row yields an eigenvector, but either can vanish, so the one with the larger
    // component is used. Points (0,0) and (2,0) give (0,0) from the first row and (-2,0) from the
    // second, hence direction (-1,0): the sign does not follow the point order.
    double ex = sxy, ey = v - sxx;
    const double first = std::max(std::fabs(ex), std::fabs(ey));
    const double second = std::max(std::fabs(sxy), std::fabs(syy - v));
    double largest = first;
    if (second > first) {
        ex = syy - v;
        ey = -sxy;
        largest = second;
    }
    // Equal spread in all directions, or coinciding points, leaves both candidates zero.
    if (largest == 0) return false;
    const double length = std::sqrt(ex * ex + ey * ey);
    centroid[0] = static_cast<float>(mx);
    centroid[1] = static_cast<float>(my);
    direction[0] = static_cast<float>(ex / length);
    direction[1] = static_cast<float>(ey / length);
    return true;
}

bool fitQuadratic2D(const float* xs, const float* ys, int n, const float* m, const float* t,
                    float* coefficients) {
    // Normal equations of w = a·u² + b·u + e: sums of u^0..u^4 and w·u^0..2.
    double s0 = n, s1 = 0, s2 = 0, s3 = 0, s4 = 0, w0 = 0, w1 = 0, w2 = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = xs[i] - m[0], dy = ys[i] - m[1];
        const double u = dx * t[0] + dy * t[1];
        // w is measured along (t[1], -t[0]), so with t = (1, 0) a point one unit above the
        // centroid has w = -1. Converting back to x and y must use the same axis.
        const double w = dx * t[1] - dy * t[0];
        const double u2 = u * u;
        s1 += u;
        s2 += u2;
        s3 += u2 * u;
        s4 += u2 * u2;
        w0 += w;
        w1 += w * u;
        w2 += w * u2;
    }
    // Unknowns (e, b, a): rows [s0 s1 s2 | w0], [s1 s2 s3 | w1], [s2 s3 s4 | w2].
    auto det3 = [](double a0, double a1, double a2, double b0, double b1, double b2, double c0,
                   double c1, double c2) {
        return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
    };
    const double det = det3(s0, s1, s2, s1, s2, s3, s2, s3, s4);
    // Fewer than three distinct u values cannot determine a parabola.
    if (det == 0) return false;
    // Cramer's rule: each coefficient replaces its own column by the w sums, in the order e, b, a.
    coefficients[0] = static_cast<float>(det3(w0, s1, s2, w1, s2, s3, w2, s3, s4) / det);
    coefficients[1] = static_cast<float>(det3(s0, w0, s2, s1, w1, s3, s2, w2, s4) / det);
    coefficients[2] = static_cast<float>(det3(s0, s1, w0, s1, s2, w1, s2, s3, w2) / det);
    return true;
}

float distanceToLine(const float* p, const float* a, const float* b) {
    float t[3], d[3], c[3];
    subtract3(t, a, b);
    normalize3(t);
    subtract3(d, p, b);
    // With t of unit length, |d x t| is the perpendicular distance to the unbounded line: p =
    // (5,3,0) against b = (0,0,0), a = (2,0,0) gives 3, although p lies beyond a.
    cross3(c, d, t);
    return std::sqrt(lengthSquared3(c));
}

int compareFloats(const void* a, const void* b) {
    const float x = *static_cast<const float*>(a), y = *static_cast<const float*>(b);
    // Comparing rather than subtracting keeps small differences: 0.3 converted to int would count
    // as equal.
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace ScanHandler
