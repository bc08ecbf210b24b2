#pragma once
// Matrix4: the four-by-four homogeneous transform, sixteen doubles by rows.
// Points are column vectors multiplied from the right (p' = M p), so in a
// product A B the transform B acts first. The upper-left 3x3 block is the
// linear part, column 3 (rows 0 to 2) the translation and row 3 the
// projective row, (0, 0, 0, 1) for every affine transform.

#include <iosfwd>

#include "geometry/nax_vector.h"

class BinInput;
class BinOutput;
class Box2;

// Four doubles in order: a quaternion (w, x, y, z) or a homogeneous vector.
struct Double4 {
    double v[4] = {0.0, 0.0, 0.0, 0.0};

    void set(double a, double b, double c, double d) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        v[3] = d;
    }
    double operator[](int i) const { return v[i]; }
    double& operator[](int i) { return v[i]; }
};

class Matrix4 {
public:
    double m[4][4];

    // The identity.
    constexpr Matrix4()
        : m{{1.0, 0.0, 0.0, 0.0},
            {0.0, 1.0, 0.0, 0.0},
            {0.0, 0.0, 1.0, 0.0},
            {0.0, 0.0, 0.0, 1.0}} {}
    Matrix4(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
            double m13, double m20, double m21, double m22, double m23, double m30, double m31,
            double m32, double m33);
    // Columns 0 to 3 are a, b, c and the origin o; row 3 is (0, 0, 0, 1).
    Matrix4(const NaxVector& a, const NaxVector& b, const NaxVector& c, const NaxVector& o);
    // A copy of sixteen doubles in row order, or the identity for null.
    explicit Matrix4(const double* values);
    constexpr Matrix4(const Matrix4& other) = default;
    Matrix4& operator=(const Matrix4& other) = default;

    // The shared identity, never written.
    static const Matrix4* identity();

    // Row i (no range check).
    double* operator[](int i) { return m[i]; }
    const double* operator[](int i) const { return m[i]; }
    double element(int i, int j) const { return m[i][j]; }
    double& element(int i, int j) { return m[i][j]; }

    // The first three elements of row i, or (0, 0, 0) for an index outside
    // 0..3; setRow writes nothing then.
    NaxVector row(int i) const;
    void setRow(int i, const NaxVector& v);
    // Rows 0 to 2 of column j, with the same rule for the index.
    NaxVector column(int j) const;
    void setColumn(int j, const NaxVector& v);
    NaxVector translationPart() const;
    void setTranslation(const NaxVector& t);
    // Exchanges column j (all four rows) with four values.
    void swapColumn(int j, double values[4]);

    // Factories.
    static Matrix4 translation(const NaxVector& t);
    static Matrix4 translationOf(const Matrix4& other);
    static Matrix4 scaling(double sx, double sy, double sz);
    static Matrix4 scaling(double s);
    // I - 2 v v^T: the mirror in the plane through the origin with unit
    // normal v (v must already be of unit length).
    static Matrix4 reflection(const NaxVector& v);
    // The rotation of a quaternion (w, x, y, z), not normalised first, with
    // translation zero or t.
    static Matrix4 fromQuaternion(const Double4& q);
    static Matrix4 fromQuaternion(const Double4& q, const NaxVector& t);
    // The matrix that maps the square [-1, 1] x [-1, 1] onto the box.
    static Matrix4 boxMapping(const Box2& box);
    // Rotation by `angle` radians about the normalised axis, counter-clockwise
    // seen from the axis tip.
    static Matrix4 rotationAboutAxis(const NaxVector& axis, double angle);
    // The rotation that turns direction a into direction b.
    static Matrix4 rotationBetween(const NaxVector& a, const NaxVector& b);

    // The quaternion (w, x, y, z) of the linear part.
    void toQuaternion(Double4& q) const;

    // this = a b. Elements are written while the sums run, so this must be
    // neither a nor b.
    void multiply(const Matrix4& a, const Matrix4& b);
    Matrix4 operator*(const Matrix4& b) const;
    // (this without translation, element (3, 3) set to 1) times b.
    Matrix4 rotationPartTimes(const Matrix4& b) const;

    // The projective image: three divisions by w (no guard for w = 0).
    NaxVector transformPoint(const NaxVector& p) const;
    // The same with r = 1 / w and three multiplications.
    void transformPointInto(const NaxVector& p, NaxVector& out) const;
    // The linear part times v (no translation, no division).
    NaxVector transformVector(const NaxVector& v) const;
    void transformVectorInto(const NaxVector& v, NaxVector& out) const;
    // Three floats in and out, computed in double.
    void transformPointFloat(const float p[3], float out[3]) const;
    void transformVectorFloat(const float v[3], float out[3]) const;
    // The four row products with v.
    Double4 transformHomogeneous(const Double4& v) const;

    void transpose();
    Matrix4 transposed() const;

    // Gauss-Jordan inversion with partial pivoting: 1 and the inverse in out
    // (which may be this matrix), or 0 and out untouched when a pivot column
    // is exactly zero. No tolerance.
    int invert(Matrix4& out) const;
    // The inverse, or the identity when the matrix is singular.
    Matrix4 inverse() const;

    double determinant3() const;
    // Expansion along row 0, skipping the terms whose row-0 element is 0.
    double determinant() const;
    // The cube root of the absolute determinant of the linear part.
    double scaleFactor() const;

    // Exact comparison of all sixteen doubles.
    bool operator==(const Matrix4& other) const;
    bool operator!=(const Matrix4& other) const { return !(*this == other); }
    bool isIdentity() const;
    // Row 3 exactly (0, 0, 0, 1).
    bool isAffine() const;
    // Affine with the linear part exactly the identity (any translation).
    bool isTranslationOnly() const;
    // Affine, no translation, a diagonal linear part with all three diagonal
    // elements within 1e-10 of the signed cube root of their product.
    bool isUniformScale() const;
    // Columns of the linear part of length 1 and pairwise perpendicular
    // within 1e-7 (reflections pass too).
    bool isRotation() const;
    // The linear part is a rotation times a uniform scale, within 2^-49
    // relative. `scale` (when given) receives the scale, negated for a
    // negative determinant when the test passed.
    bool isSimilarity(double* scale = nullptr) const;
    // The sum of squared differences from the identity.
    double identityDeviation() const;
    // The linear part kept, translation 0, row 3 (0, 0, 0, 1).
    Matrix4 rotationPart() const;
    // Gram-Schmidt on the columns of the linear part; a column that becomes
    // zero stays zero.
    void orthonormalize();

    // printf to the standard output: the title line, four rows
    // "(%12.6f %12.6f %12.6f %12.6f", then an empty line.
    void print(const char* title) const;

    // The four rows, each as four big-endian doubles in one call (128
    // bytes); true only when every row was taken.
    bool write(BinOutput& out) const;
    // Reads the rows in order and stops at the first row that falls short
    // (the rows before it stay read); true only when all four were read.
    bool read(BinInput& in);

    // ---- chunk form ----
    // In chunked files a matrix is a chunk of this type, version 0, holding
    // the sixteen doubles row by row (ChunkFileWriter::writeMatrix,
    // ChunkFileReader::readMatrix).
    static constexpr int kChunkType = 0x10004;
};

static_assert(sizeof(Matrix4) == 16 * sizeof(double), "Matrix4 is sixteen doubles");

// Rows 0 to 2 of the matrix times (p, 1), no division.
NaxVector transformPointAffine(const NaxVector& p, const Matrix4& matrix);

// Solves r_i . x = b_i (i = 0..2) by Cramer's rule; false (x not written)
// when the determinant is exactly 0.
bool solve3x3(const NaxVector& r0, const NaxVector& r1, const NaxVector& r2, const NaxVector& b,
              NaxVector& x);
// Solves matrix x = rhs by Cramer's rule; false (x not written) when the
// determinant's magnitude is at most 1e-16.
bool solve4x4(const Matrix4& matrix, const double rhs[4], double x[4]);

// The sixteen doubles in row order, each followed by one blank.
std::ostream& operator<<(std::ostream& out, const Matrix4& matrix);
// Sixteen doubles in row order; the caller tests the stream.
std::istream& operator>>(std::istream& in, Matrix4& matrix);
