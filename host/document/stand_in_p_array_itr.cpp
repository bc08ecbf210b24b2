/*
 * Walks a point array as a single primitive: bind stores the array and rewinds, nextPrimitive
 * answers true once, then hasVertex and vertex step through the points. The size is asked for
 * again at each step and the points are not copied, so the bound array must outlive the walk.
 */
#include "host/document/stand_in_p_array_itr.h"

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"

bool StandInPArrayItr::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPArrayItr*>(this),
                              INaxPArrayItr::kInterfaceName) ||
           NaxItr::queryInterface(name, context, static_cast<NaxItr*>(this), flag);
}

INaxUnknown* StandInPArrayItr::create(void** iface) {
    auto* iterator = new StandInPArrayItr;
    *iface = static_cast<INaxPArrayItr*>(iterator);
    return static_cast<INaxPArrayItr*>(iterator);
}

void StandInPArrayItr::bind(IRealPArray* array, int mode) {
    array_ = array;
    mode_ = mode;
    reset(0);
}

void StandInPArrayItr::reset(int) {
    primitiveDone_ = false;
    next_ = 1;
}

bool StandInPArrayItr::nextPrimitive(int* primitiveType) {
    if (primitiveDone_ || !array_ || array_->size() == 0) return false;
    primitiveDone_ = true;
    if (primitiveType) *primitiveType = kPoints;
    return true;
}

bool StandInPArrayItr::hasVertex(int* index) {
    if (!array_ || next_ > array_->size()) return false;
    if (index) *index = next_;
    return true;
}

// Indices start at 1: with three points next_ runs 1, 2, 3, and at 4 the walk is over. A null out
// does not move the position.
bool StandInPArrayItr::vertex(NaxVector* out) {
    if (!array_ || next_ > array_->size() || !out) return false;
    array_->get(next_, *out);
    ++next_;
    return true;
}
