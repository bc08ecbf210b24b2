/*
 * Gives callers plain doubles whatever type of point array lies behind. PointReader settles the
 * array's class once and keeps a matching copy function, so that a block read costs one indirect
 * call rather than a class test per block; positions is built on it. Point numbers are 1-based,
 * buffers 0-based.
 */
#include "host/points/point_array_access.h"

#include "data/points/typed_p_arrays.h"

namespace point_array_access {

namespace {

// Bulk copy through a typed array's block-wise access (the array is one).
template <class T>
void copyTyped(const RealPArray* array, int first, int n, double* xyz) {
    // The unchecked cast relies on the constructor having found exactly this class by
    // dynamic_cast.
    static_cast<const RealPointArray<T>*>(array)->copyOut(first, n, xyz);
}

// One by one through the interface.
void copyEach(const RealPArray* array, int first, int n, double* xyz) {
    for (int k = 0; k < n; ++k)
        array->getDoubles(first + k, xyz + 3 * static_cast<std::size_t>(k));
}

}  // namespace

// A null array fails every cast and ends with copyEach, which read then never calls.
PointReader::PointReader(const RealPArray* array) : array_(array) {
    if (dynamic_cast<const RealPointArray<DoublePoint>*>(array))
        copy_ = copyTyped<DoublePoint>;
    else if (dynamic_cast<const RealPointArray<FloatPoint>*>(array))
        copy_ = copyTyped<FloatPoint>;
    else if (dynamic_cast<const RealPointArray<IntPoint>*>(array))
        copy_ = copyTyped<IntPoint>;
    else
        copy_ = copyEach;
}

void PointReader::read(int first, int n, double* xyz) const {
    if (array_ && n > 0) copy_(array_, first, n, xyz);
}

int size(const RealPArray* array) {
    return array ? array->size() : 0;
}

std::vector<double> positions(const RealPArray* array) {
    const int n = size(array);
    // A count that is not positive gives an empty vector, and read does nothing for it.
    std::vector<double> xyz(3 * static_cast<std::size_t>(n > 0 ? n : 0));
    PointReader(array).read(1, n, xyz.data());
    return xyz;
}

// The zeros are written before the checks, so out is defined even on failure.
bool triple(const RealPArray* array, int i, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    if (!array || i < 1 || i > array->size()) return false;
    return array->getDoubles(i, out);
}

RealPArray* newFloatArray() {
    return new FloatPArray();
}

RealPArray* newDoubleArray() {
    return new DoublePArray();
}

void destroy(RealPArray* array) {
    delete array;
}

void pageIn(RealPArray* array) {
    if (array) array->pageIn();
}

void pageOut(RealPArray* array) {
    if (array) array->pageOut();
}

bool isResident(const RealPArray* array) {
    return !array || array->isResident();
}

}  // namespace point_array_access
