#pragma once
// Matrix: a dense m x n matrix of doubles stored row by row, for the small
// problems of the numerical layer. Indices are 0-based, sizes are not
// checked.
//
// The elements form one contiguous row-major block and rows_ is a table of m
// row pointers into it (row i = row 0 + i n). The window view is the one
// exception: its rows point into another matrix. Element block and row table
// are each owned or borrowed: owned ones come from the small-block pool and
// their token (the block size the pool reported) is kept, borrowed ones have
// token 0 and are never freed. A constructor that receives `data` or `rows`
// storage borrows it; with both, a caller's row-major array becomes a matrix
// without copying and without allocation. Owned element blocks are
// zero-filled unless every element is written. Copies are deep.

#include "geometry/vector.h"

class Matrix {
public:
    // 0 x 0, no storage.
    Matrix() = default;
    // m x n on the given storage; what is not given is allocated. The row
    // table is filled; a given element block keeps its values, an allocated
    // one is zeroed.
    Matrix(int m, int n, double* data = nullptr, double** rows = nullptr);
    // m x n zeros; kind 'I' puts 1 on the first min(m, n) diagonal elements.
    Matrix(int m, int n, char kind);
    // Takes over a data block and a row table with their pool tokens (0 for
    // borrowed); the rows are pointed into the block.
    Matrix(int m, int n, double* data, double** rows, int dataToken, int rowsToken);
    // kind 'T': the n x m transpose of a; any other kind: an m x n copy.
    Matrix(const Matrix& a, char kind = 'C', double* data = nullptr, double** rows = nullptr);
    // Moves owned storage; a matrix with any borrowed part is copied.
    Matrix(Matrix&& source) noexcept;
    // 'R': a 1 x dim row; 'C': a dim x 1 column; 'D' (and any other kind):
    // dim x dim with v on the diagonal.
    Matrix(const Vector& v, char kind);
    // a.m x b.n: element (i, j) = sum over k < a.n of a[i][k] b[k][j].
    Matrix(const Matrix& a, const Matrix& b, double* data = nullptr, double** rows = nullptr);
    // Element (i, j) = sum over k < d.dim of a[i][k] d[k] b[k][j].
    Matrix(const Matrix& a, const Vector& d, const Matrix& b, double* data = nullptr,
           double** rows = nullptr);
    // The size x size identity with (i, i) = (k, k) = c, (i, k) = s and
    // (k, i) = -s.
    Matrix(int size, int i, int k, double c, double s);
    // A window on a's elements: rows r0 .. r0+rows-1, columns c0 ..
    // c0+columns-1. With c0 = 0 it borrows a's row table (no allocation);
    // otherwise it owns a table of shifted row pointers.
    Matrix(Matrix& a, int r0, int c0, int rows, int columns);
    ~Matrix() {
        if ((dataToken_ | rowsToken_) != 0) release();
    }

    // Equal shape: copyValues. Otherwise the owned block and row table are
    // freed and new owned ones of the source's shape receive the copy.
    Matrix& operator=(const Matrix& source);
    Matrix& operator=(Matrix&& source) noexcept;

    int m() const { return m_; }
    int n() const { return n_; }
    double* operator[](int i) { return rows_[i]; }
    const double* operator[](int i) const { return rows_[i]; }
    double& operator()(int i, int j) { return rows_[i][j]; }
    double operator()(int i, int j) const { return rows_[i][j]; }

    // Frees the owned element block and points the rows into `data` (row
    // table kept).
    void setData(double* data);
    bool ownsData() const { return dataToken_ != 0; }

    // Row-by-row copy of an equal-shaped matrix, overlap-safe.
    void copyValues(const Matrix& source);
    // Row-by-row Vector::addFrom / subtractFrom, overlap-safe.
    Matrix& operator+=(const Matrix& source);
    Matrix& operator-=(const Matrix& source);

    // this = a b into the existing elements (this is a.m x b.n).
    void assignProduct(const Matrix& a, const Matrix& b);
    // this = a^T into the existing elements.
    void assignTransposed(const Matrix& a);
    void scale(double s);
    void zero();
    // Zero, then 1 on the first min(m, n) diagonal elements.
    void setIdentity();
    void setRow(int i, const Vector& v);
    void setColumn(int j, const Vector& v);
    Vector row(int i) const;
    Vector column(int j) const;
    // this[r0 + i][c0 + j] = s b[i][j].
    void setBlock(int r0, int c0, const Matrix& b, double s = 1.0);
    Matrix block(int r0, int c0, int rows, int columns) const;
    // Swaps (i, j) and (j, i) over the first m rows and columns.
    void transposeInPlace();
    // this = a this (a square), one column at a time through a scratch
    // column (`scratch`, m doubles, or working storage of its own).
    void leftMultiplyBy(const Matrix& a, double* scratch = nullptr);
    // this = this b. A square b (b.n = n) works a row at a time in place;
    // otherwise the element block is replaced by an owned m x b.n one and the
    // row table stays.
    void rightMultiplyBy(const Matrix& b);
    // An m2 x n2 matrix: old values where both indices are in range,
    // `value` on the diagonal outside, 0 elsewhere.
    Matrix resized(int m2, int n2, double value) const;
    // Square and |a_ij - a_ji| < 1e-12 for every pair.
    bool isSymmetric() const;
    // a_ij = a_ji = (a_ij + a_ji) / 2 over the first n rows and columns.
    void symmetrize();
    // this = b^T this b; symmetrised afterwards when `symmetrizeResult` is
    // set and this was symmetric before.
    void congruenceInPlace(const Matrix& b, bool symmetrizeResult);

    // Gauss-Jordan inverse with partial pivoting into `out` (made n x n when
    // it is not); this matrix is destroyed. False at a pivot below 1e-15 in
    // magnitude, and for a matrix that is not square.
    bool invert(Matrix& out);

    // Printouts to the standard output. print: the title line, per row each
    // element " %10.4f" ("      .0   " for |x| < 1e-6), with an extra blank
    // after every group-th column and an extra line after every group-th row
    // (group > 0), then a blank line. printAdaptive: " %10.4f" for
    // 0.1 < |x| < 10000, else " %10.3g", no special form for tiny values.
    // printFactor: a packed L\U factor as a staircase (see matrix_print.cpp);
    // `diagonal` is the unit diagonal of L (1 for LU) or 0 to print the
    // stored diagonal (Cholesky).
    void print(const char* title, int group) const;
    void printAdaptive(const char* title, int group) const;
    void printFactor(const char* title, double diagonal) const;

private:
    void allocate(int m, int n, double* data, double** rows, bool zeroed);
    void release();
    void pointRows(double* data);
    bool contiguous() const;

    int m_ = 0;
    int n_ = 0;
    double** rows_ = nullptr;
    int dataToken_ = 0;
    int rowsToken_ = 0;
};

Matrix operator+(const Matrix& a, const Matrix& b);
Matrix operator-(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix operator*(double s, const Matrix& a);
Vector operator*(const Matrix& a, const Vector& x);
Vector operator*(const Vector& x, const Matrix& a);

// u.dim x v.dim: u[i] v[j].
Matrix outerProduct(const Vector& u, const Vector& v);
// b^T a b, computed as (b^T a) b; symmetrised when `symmetrizeResult` is set
// and a is symmetric.
Matrix congruence(const Matrix& a, const Matrix& b, bool symmetrizeResult);
// Transposes a caller's n x n row-major array in place (m = n expected).
void transposeSquareArray(int m, int n, double* values);
