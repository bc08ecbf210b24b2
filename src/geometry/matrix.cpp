/*
 * Does dense matrix arithmetic through a table of row pointers, so that owned blocks, caller
 * arrays and windows into another matrix all run through the same loops. Most constructors get
 * their storage from allocate, and release gives it back according to the two pool tokens.
 * Copying, adding and subtracting choose a row order that tolerates overlapping operands, and the
 * in-place products keep a scratch copy of what they overwrite. assignProduct and assignTransposed
 * write straight into the target, so their operands must not share elements with it.
 */
#include "geometry/matrix.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "geometry/scratch_array.h"
#include "runtime/bucket_pool.h"

namespace {

// The byte count is computed in int, so count must stay below 2^28 doubles.
double* poolDoubles(int count, int* token) {
    return static_cast<double*>(lumPoolAlloc(count * static_cast<int>(sizeof(double)), token));
}

// The pool gets the address of this local copy, so the caller's pointer and token keep their old
// values and the caller has to reset them.
void freeBlock(int token, void* block) {
    lumPoolFree(token, &block);
}

}  // namespace

// The row table must already hold m_ entries, and n_ must be current because it is the stride.
// With null data the rows become null instead of offsets from null. The long n keeps i * n from
// being an int product.
void Matrix::pointRows(double* data) {
    double** rows = rows_;
    const int m = m_;
    const long n = n_;
    for (int i = 0; i < m; ++i)
        rows[i] = data ? data + i * n : nullptr;
}

// Overwrites tokens and row pointer without freeing anything, so an object that already has
// storage must call release first. With m > 0 and n = 0 there is a row table but no block, and its
// entries are null.
void Matrix::allocate(int m, int n, double* data, double** rows, bool zeroed) {
    m_ = m;
    n_ = n;
    dataToken_ = 0;
    rowsToken_ = 0;
    rows_ = rows;
    if (!rows_ && m > 0) {
        rows_ =
            static_cast<double**>(lumPoolAlloc(m * static_cast<int>(sizeof(double*)), &rowsToken_));
    }
    if (!data && m > 0 && n > 0) {
        data = poolDoubles(m * n, &dataToken_);
        // Callers pass zeroed = false when they go on to write each element themselves.
        if (zeroed) std::memset(data, 0, sizeof(double) * m * n);
    }
    pointRows(data);
}

// Leaves m_ and n_ as they were; the assignments that call it set a new shape straight afterwards.
void Matrix::release() {
    // The block's address is kept nowhere but in rows_[0], so the block has to go before the row
    // table.
    if (dataToken_ != 0) freeBlock(dataToken_, rows_[0]);
    dataToken_ = 0;
    if (rowsToken_ != 0) freeBlock(rowsToken_, rows_);
    rowsToken_ = 0;
    rows_ = nullptr;
}

// Owns every part it has: such a matrix can hand its storage over.
bool Matrix::contiguous() const {
    // An empty matrix needs no block, so its zero token does not count as borrowed here.
    const bool dataOwned = dataToken_ != 0 || m_ == 0 || n_ == 0;
    const bool rowsOwned = rowsToken_ != 0 || m_ == 0;
    return dataOwned && rowsOwned;
}

Matrix::Matrix(int m, int n, double* data, double** rows) {
    allocate(m, n, data, rows, true);
}

Matrix::Matrix(int m, int n, char kind) {
    allocate(m, n, nullptr, nullptr, true);
    if (kind == 'I') setIdentity();
}

// Whatever the row table held before is overwritten, so it can come from a matrix of another shape
// as long as it has room for m rows.
Matrix::Matrix(int m, int n, double* data, double** rows, int dataToken, int rowsToken)
    : m_(m), n_(n), rows_(rows), dataToken_(dataToken), rowsToken_(rowsToken) {
    pointRows(data);
}

// For 'T', data must not overlap a's elements, since they are still being read while the result is
// written. The copying branch goes through copyValues, which allows overlap.
Matrix::Matrix(const Matrix& a, char kind, double* data, double** rows) {
    if (kind == 'T') {
        allocate(a.n_, a.m_, data, rows, false);
        for (int i = 0; i < m_; ++i)
            for (int j = 0; j < n_; ++j)
                rows_[i][j] = a.rows_[j][i];
    } else {
        allocate(a.m_, a.n_, data, rows, false);
        copyValues(a);
    }
}

// After a takeover the source is 0 x 0 with zero tokens, so its destructor frees nothing. A source
// with a borrowed part is copied and left unchanged.
Matrix::Matrix(Matrix&& source) noexcept {
    if (source.contiguous()) {
        m_ = std::exchange(source.m_, 0);
        n_ = std::exchange(source.n_, 0);
        rows_ = std::exchange(source.rows_, nullptr);
        dataToken_ = std::exchange(source.dataToken_, 0);
        rowsToken_ = std::exchange(source.rowsToken_, 0);
    } else {
        allocate(source.m_, source.n_, nullptr, nullptr, false);
        copyValues(source);
    }
}

Matrix::Matrix(const Vector& v, char kind) {
    const int dim = v.dim();
    if (kind == 'R') {
        allocate(1, dim, nullptr, nullptr, false);
        for (int j = 0; j < dim; ++j)
            rows_[0][j] = v[j];
    } else if (kind == 'C') {
        allocate(dim, 1, nullptr, nullptr, false);
        for (int i = 0; i < dim; ++i)
            rows_[i][0] = v[i];
    } else {
        // The block must start zeroed here because the loop writes nothing but the diagonal.
        allocate(dim, dim, nullptr, nullptr, true);
        for (int i = 0; i < dim; ++i)
            rows_[i][i] = v[i];
    }
}

Matrix::Matrix(const Matrix& a, const Matrix& b, double* data, double** rows) {
    allocate(a.m_, b.n_, data, rows, false);
    assignProduct(a, b);
}

// Applies the diagonal d inside the sum, which avoids building a dim x dim matrix or an
// intermediate product.
Matrix::Matrix(const Matrix& a, const Vector& d, const Matrix& b, double* data, double** rows) {
    allocate(a.m_, b.n_, data, rows, false);
    const int inner = d.dim();
    for (int i = 0; i < m_; ++i) {
        for (int j = 0; j < n_; ++j) {
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += a.rows_[i][k] * d[k] * b.rows_[k][j];
            rows_[i][j] = sum;
        }
    }
}

// i and k must differ, or the last two writes would replace the diagonal. Size 2 with i = 0, k =
// 1, c = 0.6, s = 0.8 gives rows (0.6, 0.8) and (-0.8, 0.6).
Matrix::Matrix(int size, int i, int k, double c, double s) {
    allocate(size, size, nullptr, nullptr, true);
    setIdentity();
    rows_[i][i] = c;
    rows_[k][k] = c;
    rows_[i][k] = s;
    rows_[k][i] = -s;
}

Matrix::Matrix(Matrix& a, int r0, int c0, int rows, int columns) : m_(rows), n_(columns) {
    // Both tokens stay 0, so the destructor frees nothing; a's row table and elements must outlive
    // the window.
    if (c0 == 0) {
        rows_ = a.rows_ + r0;
        return;
    }
    rows_ =
        static_cast<double**>(lumPoolAlloc(rows * static_cast<int>(sizeof(double*)), &rowsToken_));
    // With r0 = 1 and c0 = 2, row 0 of the window starts at a[1][2]. The table is owned but the
    // elements are still a's, so a's block must outlive the window.
    for (int i = 0; i < rows; ++i)
        rows_[i] = a.rows_[r0 + i] + c0;
}

// With equal shapes the values go into the existing elements, so assigning to a window or to a
// matrix on a caller's array changes that storage.
Matrix& Matrix::operator=(const Matrix& source) {
    if (this == &source) return *this;
    if (m_ != source.m_ || n_ != source.n_) {
        release();
        allocate(source.m_, source.n_, nullptr, nullptr, false);
    }
    copyValues(source);
    return *this;
}

Matrix& Matrix::operator=(Matrix&& source) noexcept {
    if (this == &source) return *this;
    // Storage is taken over only when the shapes differ. With equal shapes the elements are
    // copied, and row pointers already handed out stay valid.
    if ((m_ != source.m_ || n_ != source.n_) && source.contiguous()) {
        release();
        m_ = std::exchange(source.m_, 0);
        n_ = std::exchange(source.n_, 0);
        rows_ = std::exchange(source.rows_, nullptr);
        dataToken_ = std::exchange(source.dataToken_, 0);
        rowsToken_ = std::exchange(source.rowsToken_, 0);
        return *this;
    }
    // The cast selects the copying assignment; without it this call would recurse.
    return *this = static_cast<const Matrix&>(source);
}

// The new block is borrowed: it needs room for m_ * n_ doubles, and the caller keeps it alive and
// frees it.
void Matrix::setData(double* data) {
    if (dataToken_ != 0) freeBlock(dataToken_, rows_[0]);
    dataToken_ = 0;
    pointRows(data);
}

// memmove deals with overlap inside a row, and the row order deals with overlap between rows. If
// this begins one row above the source in the same block, going upward copies source row 1 before
// row 1 is overwritten. std::less is used because it orders pointers into unrelated blocks too.
void Matrix::copyValues(const Matrix& source) {
    if (m_ == 0 || n_ == 0) return;
    const size_t bytes = sizeof(double) * n_;
    if (std::less<const double*>()(rows_[0], source.rows_[0])) {
        for (int i = 0; i < m_; ++i)
            std::memmove(rows_[i], source.rows_[i], bytes);
    } else {
        for (int i = m_ - 1; i >= 0; --i)
            std::memmove(rows_[i], source.rows_[i], bytes);
    }
}

// Uses the row order of copyValues, so a source row is read before an overlapping sum replaces it.
// The early return keeps rows_[0] from being read when there is no row table.
Matrix& Matrix::operator+=(const Matrix& source) {
    if (m_ == 0) return *this;
    const bool ascending = std::less<const double*>()(rows_[0], source.rows_[0]);
    for (int k = 0; k < m_; ++k) {
        const int i = ascending ? k : m_ - 1 - k;
        Vector row(n_, rows_[i]);
        row.addFrom(source.rows_[i], 0);
    }
    return *this;
}

Matrix& Matrix::operator-=(const Matrix& source) {
    if (m_ == 0) return *this;
    const bool ascending = std::less<const double*>()(rows_[0], source.rows_[0]);
    for (int k = 0; k < m_; ++k) {
        const int i = ascending ? k : m_ - 1 - k;
        Vector row(n_, rows_[i]);
        row.subtractFrom(source.rows_[i], 0);
    }
    return *this;
}

void Matrix::assignProduct(const Matrix& a, const Matrix& b) {
    const int inner = a.n_;
    for (int i = 0; i < m_; ++i) {
        const double* ai = a.rows_[i];
        for (int j = 0; j < n_; ++j) {
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += ai[k] * b.rows_[k][j];
            rows_[i][j] = sum;
        }
    }
}

void Matrix::assignTransposed(const Matrix& a) {
    for (int i = 0; i < m_; ++i)
        for (int j = 0; j < n_; ++j)
            rows_[i][j] = a.rows_[j][i];
}

void Matrix::scale(double s) {
    for (int i = 0; i < m_; ++i)
        for (int j = 0; j < n_; ++j)
            rows_[i][j] *= s;
}

void Matrix::zero() {
    for (int i = 0; i < m_; ++i)
        for (int j = 0; j < n_; ++j)
            rows_[i][j] = 0.0;
}

// p is the smaller dimension, so a 2 x 3 matrix gets ones at (0, 0) and (1, 1) and its last column
// stays zero.
void Matrix::setIdentity() {
    zero();
    const int p = m_ < n_ ? m_ : n_;
    for (int i = 0; i < p; ++i)
        rows_[i][i] = 1.0;
}

void Matrix::setRow(int i, const Vector& v) {
    for (int j = 0; j < n_; ++j)
        rows_[i][j] = v[j];
}

void Matrix::setColumn(int j, const Vector& v) {
    for (int i = 0; i < m_; ++i)
        rows_[i][j] = v[i];
}

// The argument order picks the Vector constructor: index first for a row, matrix first for a
// column.
Vector Matrix::row(int i) const {
    return Vector(i, *this);
}

Vector Matrix::column(int j) const {
    return Vector(*this, j);
}

void Matrix::setBlock(int r0, int c0, const Matrix& b, double s) {
    for (int i = 0; i < b.m_; ++i) {
        for (int j = 0; j < b.n_; ++j) {
            // A factor of exactly 1 copies the value without a multiplication.
            rows_[r0 + i][c0 + j] = s == 1.0 ? b.rows_[i][j] : s * b.rows_[i][j];
        }
    }
}

Matrix Matrix::block(int r0, int c0, int rows, int columns) const {
    Matrix result(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            result.rows_[i][j] = rows_[r0 + i][c0 + j];
    return result;
}

// Both loops run to m_, so each row must have at least m_ elements. Starting j at i + 1 swaps each
// pair once; a full range would swap it back.
void Matrix::transposeInPlace() {
    for (int i = 0; i < m_; ++i) {
        for (int j = i + 1; j < m_; ++j) {
            std::swap(rows_[i][j], rows_[j][i]);
        }
    }
}

// Each new element of column j depends on the whole old column, so that column is saved before it
// is overwritten. a must be m x m and must not share elements with this matrix.
void Matrix::leftMultiplyBy(const Matrix& a, double* scratch) {
    ScratchDoubles local(scratch ? 0 : m_);
    double* column = scratch ? scratch : local.data();
    const int inner = a.n_;
    for (int j = 0; j < n_; ++j) {
        for (int i = 0; i < m_; ++i)
            column[i] = rows_[i][j];
        for (int i = 0; i < m_; ++i) {
            const double* ai = a.rows_[i];
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += ai[k] * column[k];
            rows_[i][j] = sum;
        }
    }
}

void Matrix::rightMultiplyBy(const Matrix& b) {
    const int inner = n_;
    // The result fits the existing rows, so one saved row is enough and borrowed storage is
    // updated in place. b must not share elements with this matrix.
    if (b.n_ == n_) {
        ScratchDoubles row(n_);
        for (int i = 0; i < m_; ++i) {
            if (n_ > 0) std::memcpy(row.data(), rows_[i], sizeof(double) * n_);
            for (int j = 0; j < n_; ++j) {
                double sum = 0.0;
                for (int k = 0; k < inner; ++k)
                    sum += row[k] * b.rows_[k][j];
                rows_[i][j] = sum;
            }
        }
        return;
    }
    const int n2 = b.n_;
    int token = 0;
    // The product goes into a separate block because the old elements are read until the last sum
    // is done.
    double* block = m_ > 0 && n2 > 0 ? poolDoubles(m_ * n2, &token) : nullptr;
    for (int i = 0; i < m_; ++i) {
        for (int j = 0; j < n2; ++j) {
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += rows_[i][k] * b.rows_[k][j];
            block[static_cast<long>(i) * n2 + j] = sum;
        }
    }
    // rows_[0] still points at the old block here, so the free must come before pointRows, which
    // in turn needs the new n_. If the old block was borrowed, the caller's array keeps its old
    // values and is no longer used.
    if (dataToken_ != 0) freeBlock(dataToken_, rows_[0]);
    dataToken_ = token;
    n_ = n2;
    pointRows(block);
}

// Growing a 2 x 2 matrix to 3 x 3 with value 1 adds a zero row and column with 1 at (2, 2). The
// remaining zeros come from the constructor.
Matrix Matrix::resized(int m2, int n2, double value) const {
    Matrix result(m2, n2);
    for (int i = 0; i < m2; ++i) {
        for (int j = 0; j < n2; ++j) {
            if (i < m_ && j < n_)
                result.rows_[i][j] = rows_[i][j];
            else if (i == j)
                result.rows_[i][j] = value;
        }
    }
    return result;
}

bool Matrix::isSymmetric() const {
    if (m_ != n_) return false;
    // The negated comparison makes a NaN off the diagonal count as asymmetric. The tolerance is
    // absolute and does not grow with the size of the elements.
    for (int i = 0; i < n_; ++i)
        for (int j = i + 1; j < n_; ++j)
            if (!(std::fabs(rows_[i][j] - rows_[j][i]) < 1e-12)) return false;
    return true;
}

// Elements 2 and 4 in mirrored places both become 3. The second write copies the first, so the two
// are exactly equal.
void Matrix::symmetrize() {
    const int p = m_ < n_ ? m_ : n_;
    for (int i = 0; i < p; ++i) {
        for (int j = i + 1; j < p; ++j) {
            rows_[i][j] = (rows_[i][j] + rows_[j][i]) * 0.5;
            rows_[j][i] = rows_[i][j];
        }
    }
}

void Matrix::congruenceInPlace(const Matrix& b, bool symmetrizeResult) {
    // Symmetry has to be tested before the elements are replaced, which is why congruence is told
    // not to symmetrise and it is done here.
    const bool wasSymmetric = isSymmetric();
    Matrix result = congruence(*this, b, false);
    if (symmetrizeResult && wasSymmetric) result.symmetrize();
    *this = std::move(result);
}

Matrix operator+(const Matrix& a, const Matrix& b) {
    Matrix sum(a);
    sum += b;
    return sum;
}

Matrix operator-(const Matrix& a, const Matrix& b) {
    Matrix difference(a);
    difference -= b;
    return difference;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    return Matrix(a, b);
}

Matrix operator*(double s, const Matrix& a) {
    Matrix product(a);
    product.scale(s);
    return product;
}

Vector operator*(const Matrix& a, const Vector& x) {
    return Vector(a, x);
}

Vector operator*(const Vector& x, const Matrix& a) {
    return Vector(x, a);
}

Matrix outerProduct(const Vector& u, const Vector& v) {
    Matrix result(u.dim(), v.dim());
    for (int i = 0; i < u.dim(); ++i)
        for (int j = 0; j < v.dim(); ++j)
            result[i][j] = u[i] * v[j];
    return result;
}

// For an m x m matrix a and an m x n matrix b the result is n x n. Rounding can leave mirrored
// elements slightly different, which symmetrize evens out.
Matrix congruence(const Matrix& a, const Matrix& b, bool symmetrizeResult) {
    const Matrix bt(b, 'T');
    const Matrix bta(bt, a);
    Matrix result(bta, b);
    if (symmetrizeResult && a.isSymmetric()) result.symmetrize();
    return result;
}

// The view borrows both the values and the row table, so the swaps land in the caller's array and
// its destructor frees nothing.
void transposeSquareArray(int m, int n, double* values) {
    ScratchArray<double*, 32> rows(m);
    Matrix view(m, n, values, rows.data());
    view.transposeInPlace();
}
