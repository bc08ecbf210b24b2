#pragma once
// Vector: a dense vector of doubles for the small problems of the numerical
// layer (normal equations, scatter matrices, right-hand sides of 3 to 10
// unknowns). Indices are 0-based and never range-checked.
//
// Storage is either owned or borrowed. Owned storage comes from the module's
// small-block pool; dataToken_ is the block size the pool reported, and 0
// marks borrowed (or absent) storage, which is never freed. Every
// constructor that takes a trailing `storage` pointer places its elements
// there and borrows it, so a caller can run on a stack array or on the row of
// a matrix without any allocation. Owned storage is zero-filled unless the
// constructor writes every element. Copies are deep.

#include <iosfwd>

class Matrix;

class Vector {
public:
    // Dimension 0, no storage.
    Vector() = default;
    // `dim` elements in `storage` (borrowed, kept as it is) or in owned
    // zeroed storage.
    explicit Vector(int dim, double* storage = nullptr) : dim_(dim), data_(storage) {
        if (!storage) allocate(dim, true);
    }
    // A copy of `source`.
    Vector(const Vector& source, double* storage = nullptr);
    // Moves owned storage; a borrowing source is copied into owned storage.
    Vector(Vector&& source) noexcept;
    // `count` elements copied from source[start ...].
    Vector(int start, int count, const Vector& source, double* storage = nullptr);
    // Row i of a matrix (n elements).
    Vector(int i, const Matrix& matrix, double* storage = nullptr);
    // Column j of a matrix (m elements).
    Vector(const Matrix& matrix, int j, double* storage = nullptr);
    // A x: A.m elements, element i = sum over j < x.dim of A[i][j] x[j].
    Vector(const Matrix& a, const Vector& x, double* storage = nullptr);
    // x^T A: A.n elements, element i = sum over j < x.dim of x[j] A[j][i].
    Vector(const Vector& x, const Matrix& a, double* storage = nullptr);
    // Element-wise product: a.dim elements a[i] b[i].
    Vector(const Vector& a, const Vector& b, double* storage = nullptr);
    ~Vector() {
        if (dataToken_ != 0) release();
    }

    // Equal dimensions: an element copy into the existing storage (borrowed
    // storage stays borrowed; overlap-safe). Otherwise the owned storage is
    // freed and new owned storage of the source's dimension receives it.
    Vector& operator=(const Vector& source);
    Vector& operator=(Vector&& source) noexcept;

    int dim() const { return dim_; }
    double operator[](int i) const { return data_[i]; }
    double& operator[](int i) { return data_[i]; }
    double* data() { return data_; }
    const double* data() const { return data_; }

    // Frees owned storage and borrows `storage`; the dimension stays.
    void setData(double* storage);
    bool ownsData() const { return dataToken_ != 0; }

    // The first dim values of row i, or elements (0..dim-1, j) of column j.
    void assignRow(const Matrix& matrix, int i);
    void assignColumn(const Matrix& matrix, int j);
    // source's elements written at this[start ...].
    void copyAt(int start, const Vector& source);
    // Elements start..dim-1 copied from the source's same positions.
    void copyTail(const Vector& source, int start);
    void copyTail(const double* source, int start);
    // this[i] +/-= source[i] for i = start..dim-1. The element order follows
    // a memory move (ascending when this storage lies below the source's), so
    // shifted views of one buffer give the memmove result.
    void addFrom(const Vector& source, int start = 0);
    void addFrom(const double* source, int start = 0);
    void subtractFrom(const Vector& source, int start = 0);
    void subtractFrom(const double* source, int start = 0);
    Vector& operator+=(const Vector& source);
    Vector& operator-=(const Vector& source);

    // Sum over i = start..dim-1 of this[i] other[i]; 0 when start >= dim.
    double dot(const Vector& other, int start = 0) const;
    void scale(double s);
    void zero();
    double squaredNorm() const;
    double norm() const;
    // Multiplies by 1 / norm (a zero vector gives non-numbers).
    void normalize();

    // this = A this (A square), through a copy of this in `scratch` (dim
    // doubles) or in working storage of its own.
    void multiplyBy(const Matrix& a, double* scratch = nullptr);
    // this = A^T this.
    void multiplyByTransposed(const Matrix& a, double* scratch = nullptr);
    // this[i] = sum over j < x.dim of A[i][j] x[j], for i < dim.
    void assignProduct(const Matrix& a, const Vector& x);
    // this[i] = sum over j < x.dim of x[j] A[j][i], for i < dim.
    void assignTransposedProduct(const Matrix& a, const Vector& x);
    // this[i] = old this[pivot[i]].
    void permute(const int* pivot);
    // The largest |x_i / w_i| (|x_i| where w_i is 0), or the largest |x_i|
    // without weights; 0 for an empty vector.
    double maxNorm(const Vector* weights = nullptr) const;

    // Printouts to the standard output. print: the title line, each element
    // " %10.4f", one extra blank after every group-th element (group > 0),
    // then a blank line. printPrecision: " %10.4f" for precision 4 up to
    // " %14.8f" for 8, " %15.9f" for any other precision, no grouping.
    // printAdaptive: as print, but " %10.3g" for elements outside
    // 0.1 < |x| < 10000.
    void print(const char* title, int group) const;
    void printPrecision(const char* title, int precision) const;
    void printAdaptive(const char* title, int group) const;

private:
    void allocate(int dim, bool zeroed);
    void release();

    int dim_ = 0;
    double* data_ = nullptr;
    int dataToken_ = 0;
};

// Dot product of two vectors from element 0.
double dot(const Vector& a, const Vector& b);
Vector operator+(const Vector& a, const Vector& b);
Vector operator-(const Vector& a, const Vector& b);
Vector operator*(double s, const Vector& v);

// "(" then the elements separated by "," and ")" after the last one; an
// empty vector writes only "(".
std::ostream& operator<<(std::ostream& out, const Vector& v);
// Expects "(" (else the stream fails and v is unchanged), then numbers
// separated by ",". A closing ")" is taken and the numbers are assigned
// with the stream left good; any other character ends the list, the numbers
// are assigned and the stream fails. When a number cannot be read nothing is
// assigned.
std::istream& operator>>(std::istream& in, Vector& v);
