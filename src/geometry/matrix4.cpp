/*
 * Builds, combines, applies, inverts and classifies 4 x 4 transforms that act on column vectors,
 * with the translation in column 3 and the perspective terms in row 3. Default construction yields
 * the identity, and the factories, invert and solve3x3 start from that and fill in what differs.
 * Points receive the translation and, except in transformPointAffine, a division by the fourth
 * coordinate; vectors use just the upper left 3 x 3 part. Two small linear solvers build on the
 * determinants, and the end of the code moves matrices through text and binary streams in row
 * order.
 */
#include "geometry/matrix4.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <numbers>
#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/box2.h"
#include "geometry/scalar_helpers.h"

namespace {

// Rests on the default constructor giving the identity; identity(), isIdentity and
// identityDeviation all use this one object.
constexpr Matrix4 kIdentity;

// Angles closer than this to 0 or to pi count as no turn and a half turn.
constexpr double kAngleTolerance = 1e-7;
// 2^-49, the relative tolerance of isSimilarity.
constexpr double kSimilarityTolerance = 1.7763568394002505e-15;

// Expansion along the first row, shared by determinant3 and by the minors of determinant.
double det3(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
            double a21, double a22) {
    return a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) +
           a02 * (a10 * a21 - a11 * a20);
}

bool validIndex(int i) {
    return i >= 0 && i <= 3;
}

}  // namespace

Matrix4::Matrix4(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
                 double m13, double m20, double m21, double m22, double m23, double m30, double m31,
                 double m32, double m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

// The vectors become columns, so (1, 0, 0) maps to a + o and the origin maps to o.
Matrix4::Matrix4(const NaxVector& a, const NaxVector& b, const NaxVector& c, const NaxVector& o)
    : m{{a.x, b.x, c.x, o.x}, {a.y, b.y, c.y, o.y}, {a.z, b.z, c.z, o.z}, {0.0, 0.0, 0.0, 1.0}} {}

// A null pointer leaves the identity set by the delegated constructor.
Matrix4::Matrix4(const double* values) : Matrix4() {
    if (!values) return;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = values[4 * i + j];
}

const Matrix4* Matrix4::identity() {
    return &kIdentity;
}

// Drops the fourth element of the row. An index outside 0 to 3 gives the zero vector, while the
// setters ignore such an index.
NaxVector Matrix4::row(int i) const {
    if (!validIndex(i)) return *NaxVector::zero();
    return {m[i][0], m[i][1], m[i][2]};
}

// Column 3 of the row is left alone, so a translation or perspective element survives.
void Matrix4::setRow(int i, const NaxVector& v) {
    if (!validIndex(i)) return;
    m[i][0] = v.x;
    m[i][1] = v.y;
    m[i][2] = v.z;
}

NaxVector Matrix4::column(int j) const {
    if (!validIndex(j)) return *NaxVector::zero();
    return {m[0][j], m[1][j], m[2][j]};
}

void Matrix4::setColumn(int j, const NaxVector& v) {
    if (!validIndex(j)) return;
    m[0][j] = v.x;
    m[1][j] = v.y;
    m[2][j] = v.z;
}

NaxVector Matrix4::translationPart() const {
    return column(3);
}
void Matrix4::setTranslation(const NaxVector& t) {
    setColumn(3, t);
}

// Calling it twice with the same array restores both sides, which solve4x4 uses to put its columns
// back.
void Matrix4::swapColumn(int j, double values[4]) {
    for (int i = 0; i < 4; ++i) {
        double t = m[i][j];
        m[i][j] = values[i];
        values[i] = t;
    }
}

Matrix4 Matrix4::translation(const NaxVector& t) {
    Matrix4 r;
    r.setTranslation(t);
    return r;
}

Matrix4 Matrix4::translationOf(const Matrix4& other) {
    return translation(other.translationPart());
}

Matrix4 Matrix4::scaling(double sx, double sy, double sz) {
    Matrix4 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

Matrix4 Matrix4::scaling(double s) {
    return scaling(s, s, s);
}

// Computes I - 2 v v^T, which is a mirror only for a unit v. (0, 0, 1) gives the diagonal (1, 1,
// -1), whereas (0, 0, 2) would give -7 in the last place.
Matrix4 Matrix4::reflection(const NaxVector& v) {
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * v[i] * v[j];
    return r;
}

Matrix4 Matrix4::fromQuaternion(const Double4& q) {
    return fromQuaternion(q, NaxVector());
}

// The order is w, x, y, z and q is not normalised: a quaternion of length L scales by L squared.
// With w = z = 0.7071 and x = y = 0, m00 is 0, m01 is -1 and m10 is 1, a quarter turn taking x to
// y.
Matrix4 Matrix4::fromQuaternion(const Double4& q, const NaxVector& t) {
    double w = q[0], x = q[1], y = q[2], z = q[3];
    return Matrix4(w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y), t.x,
                   2 * (x * y + w * z), w * w + y * y - x * x - z * z, 2 * (y * z - w * x), t.y,
                   2 * (x * z - w * y), 2 * (w * x + y * z), w * w + z * z - x * x - y * y, t.z,
                   0.0, 0.0, 0.0, 1.0);
}

// Expects a pure rotation in the upper 3 x 3 part. Each branch takes its square root for a
// component that is well away from zero, so the divisions stay stable. The identity has trace 3,
// so f = 0.25 and w = 0.25 / f = 1.
void Matrix4::toQuaternion(Double4& q) const {
    double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        double f = 0.5 / std::sqrt(trace + 1.0);
        q.set(0.25 / f, (m[2][1] - m[1][2]) * f, (m[0][2] - m[2][0]) * f, (m[1][0] - m[0][1]) * f);
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // Here s is four times x. A half turn about x has the diagonal (1, -1, -1), giving s = 4
        // and x = 1 with the other components 0. The next two branches do the same for y and z.
        double s = 2.0 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
        q.set((m[2][1] - m[1][2]) / s, s / 4, (m[1][0] + m[0][1]) / s, (m[2][0] + m[0][2]) / s);
    } else if (m[1][1] > m[2][2]) {
        double s = 2.0 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
        q.set((m[0][2] - m[2][0]) / s, (m[1][0] + m[0][1]) / s, s / 4, (m[2][1] + m[1][2]) / s);
    } else {
        double s = 2.0 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
        q.set((m[1][0] - m[0][1]) / s, (m[2][0] + m[0][2]) / s, (m[2][1] + m[1][2]) / s, s / 4);
    }
}

// Maps the square from -1 to 1 onto the box and leaves z unchanged. For x from 2 to 6 the factor
// is 2 and the offset 4, so -1 goes to 2 and 1 goes to 6.
Matrix4 Matrix4::boxMapping(const Box2& box) {
    Matrix4 r;
    r.m[0][0] = (box.max.x - box.min.x) / 2;
    r.m[0][3] = (box.min.x + box.max.x) / 2;
    r.m[1][1] = (box.max.y - box.min.y) / 2;
    r.m[1][3] = (box.min.y + box.max.y) / 2;
    return r;
}

// Rodrigues' formula with the angle in radians. About the z axis by pi / 2, c = 0 and s = 1 give
// m01 = -1 and m10 = 1, so x turns to y.
Matrix4 Matrix4::rotationAboutAxis(const NaxVector& axis, double angle) {
    NaxVector u = axis.normalized();
    double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    return Matrix4(c + k * u.x * u.x, k * u.x * u.y - s * u.z, k * u.x * u.z + s * u.y, 0.0,
                   k * u.x * u.y + s * u.z, c + k * u.y * u.y, k * u.y * u.z - s * u.x, 0.0,
                   k * u.x * u.z - s * u.y, k * u.y * u.z + s * u.x, c + k * u.z * u.z, 0.0, 0.0,
                   0.0, 0.0, 1.0);
}

Matrix4 Matrix4::rotationBetween(const NaxVector& a, const NaxVector& b) {
    NaxVector an = a.normalized(), bn = b.normalized();
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN; the clamp prevents that.
    double t = std::acos(clampValue(dotProduct(an, bn), -1.0, 1.0));
    if (t < kAngleTolerance) return Matrix4();
    // For opposite directions the cross product vanishes and gives no axis, so a perpendicular of
    // a serves for the half turn.
    if (t > std::numbers::pi - kAngleTolerance) {
        NaxVector u, v;
        an.perpendicularBasis(u, v);
        return rotationAboutAxis(u, std::numbers::pi);
    }
    return rotationAboutAxis(an.cross(bn).normalized(), t);
}

// Elements are cleared and summed in place while a and b are still being read, so this matrix must
// be neither of them. operator* meets that by multiplying into a fresh result.
void Matrix4::multiply(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            m[i][j] = 0.0;
            for (int k = 0; k < 4; ++k)
                m[i][j] += a.m[i][k] * b.m[k][j];
        }
}

Matrix4 Matrix4::operator*(const Matrix4& b) const {
    Matrix4 r;
    r.multiply(*this, b);
    return r;
}

// Clears this matrix's translation but keeps the first three elements of its bottom row. The
// translation of b still passes through the 3 x 3 part.
Matrix4 Matrix4::rotationPartTimes(const Matrix4& b) const {
    Matrix4 a = *this;
    a.m[0][3] = a.m[1][3] = a.m[2][3] = 0.0;
    a.m[3][3] = 1.0;
    return a * b;
}

// The division by the fourth coordinate handles projective matrices; for an affine one it is 1. A
// point whose fourth coordinate is 0 yields infinities or NaN.
NaxVector Matrix4::transformPoint(const NaxVector& p) const {
    double q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
    return {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
}

// All sums are finished before out is written, so out may be p itself. Multiplying by the
// reciprocal can differ from transformPoint in the last bits.
void Matrix4::transformPointInto(const NaxVector& p, NaxVector& out) const {
    double q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
    double r = 1.0 / q[3];
    out.set(q[0] * r, q[1] * r, q[2] * r);
}

NaxVector Matrix4::transformVector(const NaxVector& v) const {
    NaxVector out;
    transformVectorInto(v, out);
    return out;
}

// Ignores translation and bottom row, so directions are neither shifted nor divided. The local q
// allows out to be v.
void Matrix4::transformVectorInto(const NaxVector& v, NaxVector& out) const {
    double q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z;
    out.set(q[0], q[1], q[2]);
}

// Computes in double and narrows only the final coordinates to float.
void Matrix4::transformPointFloat(const float p[3], float out[3]) const {
    NaxVector r;
    transformPointInto(NaxVector(p[0], p[1], p[2]), r);
    out[0] = static_cast<float>(r.x);
    out[1] = static_cast<float>(r.y);
    out[2] = static_cast<float>(r.z);
}

void Matrix4::transformVectorFloat(const float v[3], float out[3]) const {
    NaxVector r = transformVector(NaxVector(v[0], v[1], v[2]));
    out[0] = static_cast<float>(r.x);
    out[1] = static_cast<float>(r.y);
    out[2] = static_cast<float>(r.z);
}

// The fourth coordinate takes part as given and nothing is divided, so the caller still has to
// divide to get a point.
Double4 Matrix4::transformHomogeneous(const Double4& v) const {
    Double4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] + m[i][3] * v[3];
    return r;
}

void Matrix4::transpose() {
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            double t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
}

Matrix4 Matrix4::transposed() const {
    Matrix4 r = *this;
    r.transpose();
    return r;
}

// Gauss-Jordan elimination: the row operations that turn a into the identity turn b from the
// identity into the inverse. out is written only on success, and because a is a copy, out may be
// this matrix.
int Matrix4::invert(Matrix4& out) const {
    Matrix4 a = *this;
    Matrix4 b;
    for (int i = 0; i < 4; ++i) {
        // The first row with the strictly largest magnitude; zero and NaN
        // entries never qualify.
        int pivot = -1;
        double best = 0.0;
        for (int k = i; k < 4; ++k) {
            double v = std::fabs(a.m[k][i]);
            if (v > best) {
                best = v;
                pivot = k;
            }
        }
        // No tolerance applies: a column fails only when none of its remaining entries has a
        // magnitude above 0, so a nearly singular matrix is still inverted.
        if (pivot < 0) return 0;
        if (pivot != i)
            for (int j = 0; j < 4; ++j) {
                double t = a.m[i][j];
                a.m[i][j] = a.m[pivot][j];
                a.m[pivot][j] = t;
                t = b.m[i][j];
                b.m[i][j] = b.m[pivot][j];
                b.m[pivot][j] = t;
            }
        // Saved first because the loop turns a.m[i][i] into 1 at j = i, and the later columns
        // still need the old pivot. g below is saved for the same reason.
        double f = a.m[i][i];
        for (int j = 0; j < 4; ++j) {
            a.m[i][j] /= f;
            b.m[i][j] /= f;
        }
        for (int k = 0; k < 4; ++k) {
            if (k == i) continue;
            double g = a.m[k][i];
            for (int j = 0; j < 4; ++j) {
                a.m[k][j] -= g * a.m[i][j];
                b.m[k][j] -= g * b.m[i][j];
            }
        }
    }
    out = b;
    return 1;
}

// The result of invert is not checked, so a singular matrix gives the identity that r started
// with.
Matrix4 Matrix4::inverse() const {
    Matrix4 r;
    invert(r);
    return r;
}

double Matrix4::determinant3() const {
    return det3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
}

double Matrix4::determinant() const {
    double d = 0.0;
    for (int j = 0; j < 4; ++j) {
        // Skipping zeros saves a minor, and for an affine matrix often more than one. For j = 1
        // the remaining columns c are 0, 2 and 3.
        if (m[0][j] == 0.0) continue;
        // The minor without row 0 and column j.
        int c[3], n = 0;
        for (int k = 0; k < 4; ++k)
            if (k != j) c[n++] = k;
        double minor = det3(m[1][c[0]], m[1][c[1]], m[1][c[2]], m[2][c[0]], m[2][c[1]], m[2][c[2]],
                            m[3][c[0]], m[3][c[1]], m[3][c[2]]);
        d += (j % 2 == 0 ? 1.0 : -1.0) * m[0][j] * minor;
    }
    return d;
}

// The cube root of the volume factor, so the diagonal (1, 2, 4) with determinant 8 gives 2. The
// absolute value hides mirroring.
double Matrix4::scaleFactor() const {
    return std::cbrt(std::fabs(determinant3()));
}

// Exact comparison: 0 equals -0, and a matrix holding a NaN differs even from itself.
bool Matrix4::operator==(const Matrix4& other) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != other.m[i][j]) return false;
    return true;
}

bool Matrix4::isIdentity() const {
    return *this == kIdentity;
}

bool Matrix4::isAffine() const {
    return m[3][0] == 0.0 && m[3][1] == 0.0 && m[3][2] == 0.0 && m[3][3] == 1.0;
}

bool Matrix4::isTranslationOnly() const {
    if (!isAffine()) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != (i == j ? 1.0 : 0.0)) return false;
    return true;
}

bool Matrix4::isUniformScale() const {
    if (!isAffine()) return false;
    for (int i = 0; i < 3; ++i) {
        if (m[i][3] != 0.0) return false;
        for (int j = 0; j < 3; ++j)
            if (i != j && m[i][j] != 0.0) return false;
    }
    // e is the signed geometric mean of the diagonal. (-2, -2, -2) gives e = -2 and passes, while
    // (2, 2, -2) also gives -2 and fails on its first element.
    double d = m[0][0] * m[1][1] * m[2][2];
    double e = std::cbrt(std::fabs(d));
    if (d < 0) e = -e;
    return std::fabs(m[0][0] - e) < 1e-10 && std::fabs(m[1][1] - e) < 1e-10 &&
           std::fabs(m[2][2] - e) < 1e-10;
}

// Looks at the three columns only: unit length and pairwise perpendicular, each within 1e-7.
// Translation and bottom row play no part.
bool Matrix4::isRotation() const {
    NaxVector c0 = column(0), c1 = column(1), c2 = column(2);
    const double tol = 1e-7;
    return std::fabs(c0.length() - 1.0) <= tol && std::fabs(c1.length() - 1.0) <= tol &&
           std::fabs(c2.length() - 1.0) <= tol && std::fabs(dotProduct(c0, c1)) <= tol &&
           std::fabs(dotProduct(c0, c2)) <= tol && std::fabs(dotProduct(c1, c2)) <= tol;
}

bool Matrix4::isSimilarity(double* scale) const {
    NaxVector c0 = column(0), c1 = column(1), c2 = column(2);
    double l = c0.lengthSquared();
    double f = kSimilarityTolerance * l;
    // The squared length of column 0 is the reference. The length tolerance grows with it but does
    // not drop below 2^-49, while the dot products are held to f at any size. As the comparisons
    // are strict, a zero first column fails.
    double lengthTol = l >= 1.0 ? f : kSimilarityTolerance;
    bool ok = std::fabs(c1.lengthSquared() - l) < lengthTol &&
              std::fabs(c2.lengthSquared() - l) < lengthTol && std::fabs(dotProduct(c0, c1)) < f &&
              std::fabs(dotProduct(c0, c2)) < f && std::fabs(dotProduct(c1, c2)) < f;
    // scale is written even when the test fails, and then holds the plain length of column 0. A
    // negative value marks a similarity that mirrors.
    if (scale) {
        *scale = std::sqrt(l);
        if (ok && determinant3() < 0) *scale = -*scale;
    }
    return ok;
}

// The sum of the 16 squared differences, without a root: a pure translation by (3, 0, 0) gives 9.
double Matrix4::identityDeviation() const {
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            sum += square(m[i][j] - kIdentity.m[i][j]);
    return sum;
}

// Clears translation and perspective but leaves the 3 x 3 part as it is, including any scale or
// shear.
Matrix4 Matrix4::rotationPart() const {
    Matrix4 r = *this;
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0;
    r.m[3][3] = 1.0;
    return r;
}

// Gram-Schmidt on the columns: column 0 keeps its direction, column 1 loses its share along column
// 0, and column 2 loses both shares. The order matters, since each projection needs unit columns
// before it. The columns must be linearly independent; translation and bottom row stay.
void Matrix4::orthonormalize() {
    NaxVector c0 = column(0), c1 = column(1), c2 = column(2);
    c0.normalize();
    c1 -= c0 * dotProduct(c1, c0);
    c1.normalize();
    c2 -= c0 * dotProduct(c2, c0);
    c2 -= c1 * dotProduct(c2, c1);
    c2.normalize();
    setColumn(0, c0);
    setColumn(1, c1);
    setColumn(2, c2);
}

void Matrix4::print(const char* title) const {
    std::printf("%s\n", title);
    for (int i = 0; i < 4; ++i)
        std::printf("(%12.6f %12.6f %12.6f %12.6f\n", m[i][0], m[i][1], m[i][2], m[i][3]);
    std::printf("\n");
}

// Leaves out the bottom row and the division, so it agrees with transformPoint just for affine
// matrices.
NaxVector transformPointAffine(const NaxVector& p, const Matrix4& a) {
    return {a.m[0][0] * p.x + a.m[0][1] * p.y + a.m[0][2] * p.z + a.m[0][3],
            a.m[1][0] * p.x + a.m[1][1] * p.y + a.m[1][2] * p.z + a.m[1][3],
            a.m[2][0] * p.x + a.m[2][1] * p.y + a.m[2][2] * p.z + a.m[2][3]};
}

// Cramer's rule: unknown j is the determinant with column j replaced by b, divided by d. Only an
// exactly zero determinant is refused, and then x is unchanged. The result is collected apart, so
// x may be b or one of the rows.
bool solve3x3(const NaxVector& r0, const NaxVector& r1, const NaxVector& r2, const NaxVector& b,
              NaxVector& x) {
    Matrix4 a;
    a.setRow(0, r0);
    a.setRow(1, r1);
    a.setRow(2, r2);
    double d = a.determinant3();
    if (d == 0.0) return false;
    NaxVector result;
    for (int j = 0; j < 3; ++j) {
        Matrix4 aj = a;
        aj.m[0][j] = b.x;
        aj.m[1][j] = b.y;
        aj.m[2][j] = b.z;
        result[j] = aj.determinant3() / d;
    }
    x = result;
    return true;
}

bool solve4x4(const Matrix4& matrix, const double rhs[4], double x[4]) {
    double d = matrix.determinant();
    // Written as a negation so that a NaN determinant is refused too. The limit is absolute: 1e-5
    // times the identity has determinant 1e-20 and is refused.
    if (!(std::fabs(d) > 1e-16)) return false;
    Matrix4 a = matrix;
    double column[4], result[4];
    for (int j = 0; j < 4; ++j) {
        // column is refilled on each pass because the second swap leaves the right-hand side in it
        // only until the next unknown, and a must be whole again before another column is
        // replaced.
        for (int i = 0; i < 4; ++i)
            column[i] = rhs[i];
        a.swapColumn(j, column);
        result[j] = a.determinant() / d;
        a.swapColumn(j, column);
    }
    // Copied last, so x and rhs may be the same array.
    for (int j = 0; j < 4; ++j)
        x[j] = result[j];
    return true;
}

// Writes 16 numbers in row order, each followed by a blank. The stream's precision applies, so
// reading them back may not restore the exact values.
std::ostream& operator<<(std::ostream& out, const Matrix4& matrix) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out << matrix.m[i][j] << ' ';
    return out;
}

// Failure shows in the stream state only; elements read before it have already been replaced.
std::istream& operator>>(std::istream& in, Matrix4& matrix) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            in >> matrix.m[i][j];
    return in;
}

bool Matrix4::write(BinOutput& out) const {
    // Every row is written even after a failed one, so the layout stays the
    // same; any failure makes the whole write fail.
    bool ok = true;
    // The call stands before && ok so that an earlier failure cannot short-circuit it.
    for (int i = 0; i < 4; ++i)
        ok = out.writeDoubles(m[i], 4) && ok;
    return ok;
}

// Stops at the first row that fails, with the rows before it already overwritten, so the matrix
// should not be used after false.
bool Matrix4::read(BinInput& in) {
    for (int i = 0; i < 4; ++i)
        if (!in.readDoubles(m[i], 4)) return false;
    return true;
}
