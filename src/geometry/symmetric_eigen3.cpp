#include "geometry/symmetric_eigen3.h"

#include <cmath>

#include "geometry/symmetric_eigen.h"
#include "geometry/vector_helpers.h"

namespace {

// The closed-form answer is an eigenvector of the trace-normalised s when
// |s v - (v^T s v) v| stays within this.
constexpr double kResidualLimit = 1e-9;

double residual(const Matrix3& s, const NaxVector& v) {
    const double sv[3] = {s(0, 0) * v.x + s(0, 1) * v.y + s(0, 2) * v.z,
                          s(1, 0) * v.x + s(1, 1) * v.y + s(1, 2) * v.z,
                          s(2, 0) * v.x + s(2, 1) * v.y + s(2, 2) * v.z};
    const double rayleigh = v.x * sv[0] + v.y * sv[1] + v.z * sv[2];
    const double rx = sv[0] - rayleigh * v.x;
    const double ry = sv[1] - rayleigh * v.y;
    const double rz = sv[2] - rayleigh * v.z;
    return std::sqrt(rx * rx + ry * ry + rz * rz);
}

// The last (smallest) eigenvector column of the general solver; turned, when
// asked, so that its largest component is positive, the sign the closed form
// gives a simple eigenvalue.
void smallestBySolver(const Matrix3& m, bool orient, NaxVector& out) {
    double values[3];
    double vectors[9];
    symmetricEigen(3, m.a, values, vectors);
    out.set(vectors[2], vectors[5], vectors[8]);
    if (!orient) return;
    double lead = out.x;
    if (std::fabs(out.y) > std::fabs(lead)) lead = out.y;
    if (std::fabs(out.z) > std::fabs(lead)) lead = out.z;
    if (lead < 0.0) out = out.negated();
}

}  // namespace

void frameFromDirection(const NaxVector& d, Matrix3& frame) {
    const double x2 = d.x * d.x;
    const double y2 = d.y * d.y;
    if (x2 < 1e-8 && y2 < 1e-8) {
        frame = Matrix3{{0.0, 0.0, 1.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0}};
        return;
    }
    const double rho2 = x2 + y2;
    const double rho = std::sqrt(rho2);
    const double length = std::sqrt(rho2 + d.z * d.z);
    const double rl = rho * length;
    frame = Matrix3{{d.x / length, d.y / length, d.z / length, -d.y / rho, d.x / rho, 0.0,
                     -d.x * d.z / rl, -d.y * d.z / rl, rho2 / rl}};
}

double normalizeTrace(const Matrix3& m, Matrix3& s) {
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace == 0.0) {
        for (double& x : s.a)
            x = 0.0;
        return 0.0;
    }
    const double k = 3.0 / trace;
    for (int i = 0; i < 9; ++i)
        s.a[i] = k * m.a[i];
    return k;
}

void smallestEigenvector(const Matrix3& m, NaxVector& out) {
    Matrix3 s;
    if (normalizeTrace(m, s) == 0.0) {
        out.setZero();
        return;
    }
    const double s00 = s(0, 0), s01 = s(0, 1), s02 = s(0, 2);
    const double s10 = s(1, 0), s11 = s(1, 1), s12 = s(1, 2);
    const double s20 = s(2, 0), s21 = s(2, 1), s22 = s(2, 2);
    // p(l) = l^3 - a1 l^2 + a2 l - a3.
    const double a1 = s00 + s11 + s22;
    const double a2 = (s00 * s11 - s01 * s10) + (s11 * s22 - s12 * s21) + (s00 * s22 - s02 * s20);
    const double a3 = s00 * (s11 * s22 - s12 * s21) - s01 * (s10 * s22 - s12 * s20) +
                      s02 * (s10 * s21 - s11 * s20);
    // Newton from below the smallest root. In floating point a2 and a3 of
    // a rank-deficient matrix are rounding noise, so the start a3 / a2 is
    // kept within [0, 1], where it lies for an exact positive semi-definite
    // matrix of trace 3.
    double lambda = a2 == 0.0 ? 1.0 : a3 / a2;
    if (lambda < 0.0) lambda = 0.0;
    if (lambda > 1.0) lambda = 1.0;
    for (int step = 0; step < 12; ++step) {
        const double next = lambda + (a3 - lambda * (a2 - lambda * (a1 - lambda))) /
                                         (a2 - lambda * (2.0 * a1 - 3.0 * lambda));
        const double change = next - lambda;
        lambda = next;
        if (change * change <= 1e-18) break;
    }
    // Cofactors of lambda I - S; the largest picks the pivot axis.
    const double c0 = (lambda - s11) * (lambda - s22) - s12 * s21;
    const double c1 = (lambda - s00) * (lambda - s22) - s02 * s20;
    const double c2 = (lambda - s00) * (lambda - s11) - s01 * s10;
    double x, y, z;
    bool repeated = false;
    if (c0 * c0 > c1 * c1 && c0 * c0 > c2 * c2) {
        x = 1.0;
        y = ((lambda - s22) * s10 + s12 * s20) / c0;
        z = ((lambda - s11) * s20 + s21 * s10) / c0;
    } else if (c2 * c2 >= c1 * c1) {
        repeated = c2 == 0.0;
        z = 1.0;
        x = ((lambda - s11) * s02 + s01 * s12) / c2;
        y = ((lambda - s00) * s12 + s10 * s02) / c2;
    } else {
        y = 1.0;
        x = ((lambda - s22) * s01 + s02 * s21) / c1;
        z = ((lambda - s00) * s21 + s20 * s01) / c1;
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    out.set(x / length, y / length, z / length);
    // All cofactors zero: a repeated root, answered with the solver's sign.
    // A vector that is no eigenvector (Newton short of a close pair of
    // roots, cofactors that are rounding noise on collinear points) is
    // replaced by the solver's, oriented like a closed-form answer.
    if (repeated)
        smallestBySolver(m, false, out);
    else if (!(residual(s, out) <= kResidualLimit))
        smallestBySolver(m, true, out);
}

void rotateSymmetric(const Matrix3& m, const Matrix3& r, Matrix3& t) {
    double mr[3][3];  // column j: m r_j
    for (int j = 0; j < 3; ++j) {
        const double* rj = r.row(j);
        for (int i = 0; i < 3; ++i)
            mr[j][i] = m(i, 0) * rj[0] + m(i, 1) * rj[1] + m(i, 2) * rj[2];
    }
    for (int i = 0; i < 3; ++i) {
        const double* ri = r.row(i);
        for (int j = 0; j < 3; ++j)
            t(i, j) = ri[0] * mr[j][0] + ri[1] * mr[j][1] + ri[2] * mr[j][2];
    }
}

void jacobiRotateLower(Matrix3& t, Matrix3& r) {
    double cos2, sin2, twoCs, c, s;
    if (t(2, 2) != t(1, 1)) {
        const double tau = (t(1, 2) + t(2, 1)) / (t(2, 2) - t(1, 1));
        const double g = std::sqrt(tau * tau + 1.0);
        cos2 = (1.0 + 1.0 / g) / 2.0;
        sin2 = (1.0 - 1.0 / g) / 2.0;
        c = std::sqrt(cos2);
        twoCs = tau / g;
        s = twoCs / (2.0 * c);
    } else {
        // A turn by 45 degrees: 2 c s = sin 90 = 1.
        c = s = std::sqrt(0.5);
        cos2 = sin2 = 0.5;
        twoCs = 1.0;
    }
    const double t11 = t(1, 1);
    const double t12 = t(1, 2);
    const double t22 = t(2, 2);
    t(1, 1) = cos2 * t11 - twoCs * t12 + sin2 * t22;
    t(2, 2) = sin2 * t11 + twoCs * t12 + cos2 * t22;
    t(1, 2) = t(2, 1) = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double r1 = r(1, k);
        const double r2 = r(2, k);
        r(1, k) = c * r1 - s * r2;
        r(2, k) = c * r2 + s * r1;
    }
}

void eigenDecompose3(const Matrix3& m, Matrix3& r, NaxVector& values) {
    NaxVector smallest;
    smallestEigenvector(m, smallest);
    frameFromDirection(smallest, r);
    Matrix3 t;
    rotateSymmetric(m, r, t);
    jacobiRotateLower(t, r);
    values.set(t(0, 0), t(1, 1), t(2, 2));
}

void dominantEigenvector(const Matrix3& m, NaxVector& out) {
    const NaxVector starts[4] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NaxVector kept;
    double bestChange = 100.0;
    for (const NaxVector& start : starts) {
        NaxVector v = start;
        normalizeInPlace(v);
        double change = bestChange;
        bool converged = false;
        for (int round = 0; round <= 100 && !converged; ++round) {
            NaxVector w = v;
            for (int k = 0; k < 4; ++k)
                transformInPlace(m, w);
            normalizeInPlace(w);
            change = maxAbsDifference(w, v);
            v = w;
            converged = change <= 1e-6;
        }
        if (change < bestChange) {
            kept = v;
            bestChange = change;
        }
        if (converged) break;
    }
    out = kept;
}

void smallestEigenOfPacked(double* record) {
    const double a = record[0], b = record[1], c = record[2], d = record[3], e = record[4];
    const Matrix3 m{{a, c, d, c, b, e, d, e, 1.0}};
    Matrix3 r;
    NaxVector values;
    eigenDecompose3(m, r, values);
    int k = values[1] < values[0] ? 1 : 0;
    if (values[2] < values[k]) k = 2;
    record[0] = r(k, 0);
    record[1] = r(k, 1);
    record[2] = r(k, 2);
    record[3] = values[k];
}
