/*
 * Presents a point array as the element array that node iterators hold; over a null array it has
 * no elements and its readers answer false.
 */
#include "data/display/vertex_array.h"

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"

bool VertexArrayImp::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName);
}

VertexArrayRPA::VertexArrayRPA(const IRealPArray* array) : array_(array) {
    // Taken once, so later changes in the array's size do not show in the count.
    count_ = array ? array->size() + 1 : 0;
}

bool VertexArrayRPA::getDoubles(int i, double* p) const {
    return array_ && array_->getDoubles(i, p);
}

bool VertexArrayRPA::getFloats(int i, float* p) const {
    return array_ && array_->getFloats(i, p);
}

void makeVertexArray(const IRealPArray* array, IPtr<VertexArrayImp>& out) {
    out = new VertexArrayRPA(array);
}
