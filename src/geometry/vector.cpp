/*
 * Implements a vector of doubles that either owns a pool block or works on storage lent by the
 * caller. dataToken_ tells the two apart: nonzero means the block came from lumPoolAlloc and
 * release must return it, zero means data_ is borrowed or null. Constructors with a storage
 * pointer borrow it when it is given and allocate otherwise, then fill the elements. The
 * arithmetic works in place on data_ and checks no lengths. Matrix products overwrite their target
 * while reading, so the multiplyBy forms copy the vector first.
 */
#include "geometry/vector.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>
#include <utility>

#include "geometry/matrix.h"
#include "geometry/scratch_array.h"
#include "runtime/bucket_pool.h"

namespace {

// True when `a` lies below `b` in memory: the ascending order of a memory
// move from b to a.
bool below(const double* a, const double* b) {
    // std::less orders pointers into unrelated arrays, where a plain < gives no guaranteed result.
    return std::less<const double*>()(a, b);
}

}  // namespace

// Overwrites the fields without freeing what they held, so assignment calls release first. A dim
// of 0 or less leaves a null pointer and a zero token.
void Vector::allocate(int dim, bool zeroed) {
    dim_ = dim;
    data_ = nullptr;
    dataToken_ = 0;
    if (dim <= 0) return;
    data_ = static_cast<double*>(lumPoolAlloc(dim * static_cast<int>(sizeof(double)), &dataToken_));
    if (zeroed) std::memset(data_, 0, sizeof(double) * dim);
}

void Vector::release() {
    // Borrowed storage has token 0 and stays with its owner. dim_ is left as it was, for the
    // caller to reset or keep.
    if (dataToken_ != 0) {
        void* block = data_;
        lumPoolFree(dataToken_, &block);
    }
    data_ = nullptr;
    dataToken_ = 0;
}

Vector::Vector(const Vector& source, double* storage) {
    if (storage) {
        dim_ = source.dim_;
        data_ = storage;
    } else {
        allocate(source.dim_, false);
    }
    if (dim_ > 0) std::memmove(data_, source.data_, sizeof(double) * dim_);
}

Vector::Vector(Vector&& source) noexcept {
    // Only an owned block can be taken over, which leaves the source empty with dim 0. Borrowed
    // data is copied, since the new vector must not depend on storage with another owner.
    if (source.dataToken_ != 0) {
        dim_ = std::exchange(source.dim_, 0);
        data_ = std::exchange(source.data_, nullptr);
        dataToken_ = std::exchange(source.dataToken_, 0);
    } else {
        allocate(source.dim_, false);
        if (dim_ > 0) std::memcpy(data_, source.data_, sizeof(double) * dim_);
    }
}

Vector::Vector(int start, int count, const Vector& source, double* storage) {
    if (storage) {
        dim_ = count;
        data_ = storage;
    } else {
        allocate(count, false);
    }
    for (int i = 0; i < count; ++i)
        data_[i] = source.data_[start + i];
}

Vector::Vector(int i, const Matrix& matrix, double* storage) {
    if (storage) {
        dim_ = matrix.n();
        data_ = storage;
    } else {
        allocate(matrix.n(), false);
    }
    if (dim_ > 0) std::memmove(data_, matrix[i], sizeof(double) * dim_);
}

Vector::Vector(const Matrix& matrix, int j, double* storage) {
    if (storage) {
        dim_ = matrix.m();
        data_ = storage;
    } else {
        allocate(matrix.m(), false);
    }
    for (int i = 0; i < dim_; ++i)
        data_[i] = matrix[i][j];
}

Vector::Vector(const Matrix& a, const Vector& x, double* storage) {
    if (storage) {
        dim_ = a.m();
        data_ = storage;
    } else {
        allocate(a.m(), false);
    }
    // storage must not overlap x, because the product writes elements while it still reads x.
    assignProduct(a, x);
}

Vector::Vector(const Vector& x, const Matrix& a, double* storage) {
    if (storage) {
        dim_ = a.n();
        data_ = storage;
    } else {
        allocate(a.n(), false);
    }
    assignTransposedProduct(a, x);
}

Vector::Vector(const Vector& a, const Vector& b, double* storage) {
    if (storage) {
        dim_ = a.dim_;
        data_ = storage;
    } else {
        allocate(a.dim_, false);
    }
    for (int i = 0; i < dim_; ++i)
        data_[i] = a.data_[i] * b.data_[i];
}

Vector& Vector::operator=(const Vector& source) {
    if (this == &source) return *this;
    // With equal lengths the values go into the present storage, so a vector on borrowed memory
    // writes through to it. A new length drops that storage for a pool block.
    if (dim_ != source.dim_) {
        release();
        allocate(source.dim_, false);
    }
    if (dim_ > 0) std::memmove(data_, source.data_, sizeof(double) * dim_);
    return *this;
}

Vector& Vector::operator=(Vector&& source) noexcept {
    if (this == &source) return *this;
    // The block is taken only when the lengths differ. With equal lengths the values are copied,
    // which keeps data_ where it is and leaves the source intact.
    if (dim_ != source.dim_ && source.dataToken_ != 0) {
        release();
        dim_ = std::exchange(source.dim_, 0);
        data_ = std::exchange(source.data_, nullptr);
        dataToken_ = std::exchange(source.dataToken_, 0);
        return *this;
    }
    return *this = static_cast<const Vector&>(source);
}

void Vector::setData(double* storage) {
    // dim_ stays, so storage must hold at least dim_ doubles and outlive its use here.
    release();
    data_ = storage;
}

void Vector::assignRow(const Matrix& matrix, int i) {
    if (dim_ > 0) std::memmove(data_, matrix[i], sizeof(double) * dim_);
}

void Vector::assignColumn(const Matrix& matrix, int j) {
    for (int i = 0; i < dim_; ++i)
        data_[i] = matrix[i][j];
}

void Vector::copyAt(int start, const Vector& source) {
    if (source.dim_ > 0) std::memmove(data_ + start, source.data_, sizeof(double) * source.dim_);
}

void Vector::copyTail(const Vector& source, int start) {
    copyTail(source.data_, start);
}

void Vector::copyTail(const double* source, int start) {
    // start indexes both sides: with dim_ 5 and start 3, elements 3 and 4 are copied to the same
    // places.
    if (start < dim_) std::memmove(data_ + start, source + start, sizeof(double) * (dim_ - start));
}

void Vector::addFrom(const Vector& source, int start) {
    addFrom(source.data_, start);
}

void Vector::addFrom(const double* source, int start) {
    // The direction matters when the ranges overlap. If data_ is source + 1, going upward would
    // change source[1] before it is read; going downward reads it first.
    if (below(data_, source)) {
        for (int i = start; i < dim_; ++i)
            data_[i] += source[i];
    } else {
        for (int i = dim_ - 1; i >= start; --i)
            data_[i] += source[i];
    }
}

void Vector::subtractFrom(const Vector& source, int start) {
    subtractFrom(source.data_, start);
}

void Vector::subtractFrom(const double* source, int start) {
    if (below(data_, source)) {
        for (int i = start; i < dim_; ++i)
            data_[i] -= source[i];
    } else {
        for (int i = dim_ - 1; i >= start; --i)
            data_[i] -= source[i];
    }
}

Vector& Vector::operator+=(const Vector& source) {
    addFrom(source.data_, 0);
    return *this;
}

Vector& Vector::operator-=(const Vector& source) {
    subtractFrom(source.data_, 0);
    return *this;
}

double Vector::dot(const Vector& other, int start) const {
    // The length comes from this vector, so other needs at least dim_ elements.
    double sum = 0.0;
    for (int i = start; i < dim_; ++i)
        sum += data_[i] * other.data_[i];
    return sum;
}

void Vector::scale(double s) {
    for (int i = 0; i < dim_; ++i)
        data_[i] *= s;
}

void Vector::zero() {
    for (int i = 0; i < dim_; ++i)
        data_[i] = 0.0;
}

double Vector::squaredNorm() const {
    return dot(*this, 0);
}

double Vector::norm() const {
    return std::sqrt(squaredNorm());
}

void Vector::normalize() {
    // Needs a nonzero norm: for a zero vector the factor is infinite, and 0 times infinity is NaN.
    scale(1.0 / norm());
}

void Vector::multiplyBy(const Matrix& a, double* scratch) {
    // The copy lives in scratch, which needs dim_ doubles apart from data_, or in the local
    // buffer, sized 0 when unused. The result keeps length dim_, so a serves as a square matrix.
    ScratchDoubles local(scratch ? 0 : dim_);
    Vector copy(*this, scratch ? scratch : local.data());
    assignProduct(a, copy);
}

void Vector::multiplyByTransposed(const Matrix& a, double* scratch) {
    ScratchDoubles local(scratch ? 0 : dim_);
    Vector copy(*this, scratch ? scratch : local.data());
    assignTransposedProduct(a, copy);
}

void Vector::assignProduct(const Matrix& a, const Vector& x) {
    const int cols = x.dim_;
    const double* xs = x.data_;
    for (int i = 0; i < dim_; ++i) {
        const double* row = a[i];
        double sum = 0.0;
        for (int j = 0; j < cols; ++j)
            sum += row[j] * xs[j];
        data_[i] = sum;
    }
}

void Vector::assignTransposedProduct(const Matrix& a, const Vector& x) {
    const int rows = x.dim_;
    const double* xs = x.data_;
    // Element i is the dot product of x with column i of a, which gives a^T x without forming the
    // transpose.
    for (int i = 0; i < dim_; ++i) {
        double sum = 0.0;
        for (int j = 0; j < rows; ++j)
            sum += xs[j] * a[j][i];
        data_[i] = sum;
    }
}

void Vector::permute(const int* pivot) {
    ScratchDoubles old(dim_);
    if (dim_ > 0) std::memcpy(old.data(), data_, sizeof(double) * dim_);
    // Gathers rather than scatters: pivot (2, 0, 1) turns (a, b, c) into (c, a, b). The copy is
    // needed because later elements may read places already overwritten.
    for (int i = 0; i < dim_; ++i)
        data_[i] = old[pivot[i]];
}

double Vector::maxNorm(const Vector* weights) const {
    double largest = 0.0;
    for (int i = 0; i < dim_; ++i) {
        double x = std::fabs(data_[i]);
        // A zero weight leaves the plain magnitude: entries (3, -8) with weights (0, 4) give 3 and
        // 2, hence 3.
        if (weights && (*weights)[i] != 0.0) x = std::fabs(data_[i] / (*weights)[i]);
        if (x > largest) largest = x;
    }
    return largest;
}

void Vector::print(const char* title, int group) const {
    std::printf("%s\n", title);
    for (int i = 0; i < dim_; ++i) {
        std::printf(" %10.4f", data_[i]);
        if (group > 0 && (i + 1) % group == 0) std::printf(" ");
    }
    std::printf("\n\n");
}

void Vector::printPrecision(const char* title, int precision) const {
    const char* format = " %15.9f";
    switch (precision) {
        case 4:
            format = " %10.4f";
            break;
        case 5:
            format = " %11.5f";
            break;
        case 6:
            format = " %12.6f";
            break;
        case 7:
            format = " %13.7f";
            break;
        case 8:
            format = " %14.8f";
            break;
        default:
            break;
    }
    std::printf("%s\n", title);
    for (int i = 0; i < dim_; ++i)
        std::printf(format, data_[i]);
    std::printf("\n\n");
}

void Vector::printAdaptive(const char* title, int group) const {
    std::printf("%s\n", title);
    for (int i = 0; i < dim_; ++i) {
        const double x = data_[i];
        // Squaring drops the sign: fixed notation serves magnitudes between 0.1 and 10000; the
        // rest, zero included, take three significant digits.
        const double square = x * x;
        if (square > 0.01 && square < 1e8)
            std::printf(" %10.4f", x);
        else
            std::printf(" %10.3g", x);
        if (group > 0 && (i + 1) % group == 0) std::printf(" ");
    }
    std::printf("\n\n");
}

double dot(const Vector& a, const Vector& b) {
    return a.dot(b, 0);
}

Vector operator+(const Vector& a, const Vector& b) {
    Vector sum(a);
    sum.addFrom(b, 0);
    return sum;
}

Vector operator-(const Vector& a, const Vector& b) {
    Vector difference(a);
    difference.subtractFrom(b, 0);
    return difference;
}

Vector operator*(double s, const Vector& v) {
    Vector product(v);
    product.scale(s);
    return product;
}

std::ostream& operator<<(std::ostream& out, const Vector& v) {
    out << "(";
    for (int i = 0; i < v.dim(); ++i) {
        if (i > 0) out << ",";
        out << v[i];
        if (i == v.dim() - 1) out << ")";
    }
    return out;
}

std::istream& operator>>(std::istream& in, Vector& v) {
    char c = 0;
    if (!(in >> c) || c != '(') {
        in.setstate(std::ios::failbit);
        return in;
    }
    Vector read;  // grows by doubling
    int count = 0;
    double value = 0.0;
    for (;;) {
        if (!(in >> value)) return in;  // nothing assigned
        if (count == read.dim()) {
            Vector larger(count == 0 ? 8 : 2 * count);
            larger.copyAt(0, read);
            read = std::move(larger);
        }
        read[count++] = value;
        if (!(in >> c)) return in;
        if (c != ',') break;
    }
    // The buffer has spare room, so only the first count elements go to v: 3 of 8 for three
    // values.
    v = Vector(0, count, read);
    // v is already assigned when the closing character is wrong: (1,2] stores both values and sets
    // failbit.
    if (c != ')') in.setstate(std::ios::failbit);
    return in;
}
