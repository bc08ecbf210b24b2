/*
 * Finds the module's own array object behind an array interface by querying its class name; a null
 * array gives null.
 */
#include "grid/grid_point_colours.h"

#include "data/points/real_p_array.h"

RealPArray* asRealPArray(IRealPArray* array) {
    if (!array) return nullptr;
    void* found = nullptr;
    array->queryInterface(RealPArray::kClassName, &found, false);
    return static_cast<RealPArray*>(found);
}

RealPArray* colouredArray(IRealPArray* array) {
    RealPArray* real = asRealPArray(array);
    return real && real->hasColors() ? real : nullptr;
}
