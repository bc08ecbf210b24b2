#include "host/points/point_array_access.h"

#include "data/points/typed_p_arrays.h"

namespace point_array_access {

namespace {

// Bulk copy through a typed array's block-wise access; false for other
// array classes.
template <class T>
bool copyTyped(const RealPArray* array, int n, double* xyz) {
    const auto* typed = dynamic_cast<const RealPointArray<T>*>(array);
    if (!typed) return false;
    typed->copyOut(1, n, xyz);
    return true;
}

}  // namespace

int size(const RealPArray* array) {
    return array ? array->size() : 0;
}

std::vector<double> positions(const RealPArray* array) {
    const int n = size(array);
    std::vector<double> xyz(3 * static_cast<std::size_t>(n > 0 ? n : 0));
    if (n <= 0) return xyz;
    if (copyTyped<FloatPoint>(array, n, xyz.data()) ||
        copyTyped<DoublePoint>(array, n, xyz.data()) || copyTyped<IntPoint>(array, n, xyz.data())) {
        return xyz;
    }
    for (int i = 1; i <= n; ++i)
        array->getDoubles(i, xyz.data() + 3 * static_cast<std::size_t>(i - 1));
    return xyz;
}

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
