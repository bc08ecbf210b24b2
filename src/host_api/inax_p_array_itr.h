#pragma once
// INaxPArrayItr: the host's display iterator over a point array, made by
// the interface name "INaxPArrayItr" (a new one per look-up, the caller
// owns it): it hands out the array's points as one primitive of points
// (type 0), reading the array as it is at every traversal.
//
// Operations in slot order, after those of INaxItr.

#include "data/display/inax_itr.h"

class IRealPArray;

class INaxPArrayItr : public virtual INaxItr {
public:
    static constexpr const char kInterfaceName[] = "INaxPArrayItr";

    // slot 0: The array to walk (null: nothing; the caller keeps it alive
    // while the iterator is drawn). `mode` is how the host marks the
    // points: 0 plain points, 3 the marks of projected points (Align
    // Project Debug); the points handed out are the same for every mode.
    virtual void bind(IRealPArray* array, int mode) = 0;
};
