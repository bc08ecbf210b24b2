/*
 * Fills in what the shared point-array template leaves to the concrete classes: the interface
 * query, the two factories and the stream-tag match. Two helper templates hold the query and tag
 * logic once, and each class passes its own type to them. Two free functions let other code test
 * for or choose double storage without naming a class.
 */
#include "data/points/typed_p_arrays.h"

#include <cstring>

#include "frame/query_context.h"

namespace {

template <class A>
bool queryTyped(A* self, const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, self, A::kClassName) ||
           matchInterfaceName(name, context, static_cast<IRealPArray*>(self),
                              IRealPArray::kInterfaceName) ||
           RealPArray::queryInterface(name, context, self, flag);
}

template <class A>
int matchTagOf(int tag) {
    if (tag == A::currentTag()) return 2;
    // An older tag of 0 means there is none, so it is ruled out first; without that, a stream tag
    // of 0 would match IntPArray as its older form. For DoublePArray, 0x87DEFD gives 1 and
    // 0x87E2E9 gives 0.
    if (A::olderTag() != 0 && tag == A::olderTag()) return 1;
    return 0;
}

}  // namespace

bool IntPArray::queryInterface(const char* name, void* context, bool flag) {
    return queryTyped(this, name, context, flag);
}
// Overrides the template's copy, which returns null because it cannot name the class to build.
RealPArray* IntPArray::copy(bool withColors) const {
    return new IntPArray(*this, withColors);
}
RealPArray* IntPArray::newArray(int m) const {
    return new IntPArray(m);
}
int IntPArray::matchTag(int tag) const {
    return matchTagOf<IntPArray>(tag);
}

bool FloatPArray::queryInterface(const char* name, void* context, bool flag) {
    return queryTyped(this, name, context, flag);
}
RealPArray* FloatPArray::copy(bool withColors) const {
    return new FloatPArray(*this, withColors);
}
RealPArray* FloatPArray::newArray(int m) const {
    return new FloatPArray(m);
}
int FloatPArray::matchTag(int tag) const {
    return matchTagOf<FloatPArray>(tag);
}

bool DoublePArray::queryInterface(const char* name, void* context, bool flag) {
    return queryTyped(this, name, context, flag);
}
RealPArray* DoublePArray::copy(bool withColors) const {
    return new DoublePArray(*this, withColors);
}
RealPArray* DoublePArray::newArray(int m) const {
    return new DoublePArray(m);
}
int DoublePArray::matchTag(int tag) const {
    return matchTagOf<DoublePArray>(tag);
}

bool holdsDoubles(const IRealPArray* points) {
    // Compares the text, not the pointer, since another module can hold the same name at a
    // different address.
    return points && std::strcmp(points->className(), DoublePArray::kClassName) == 0;
}

RealPArray* newPositionArray(bool doubles, int m) {
    if (doubles) return new DoublePArray(m);
    return new FloatPArray(m);
}
