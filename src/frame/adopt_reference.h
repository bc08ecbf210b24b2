#pragma once
// Taking over a reference an answer hands to its caller.

#include "frame/iptr.h"

// Takes over the one reference an answer holds for its caller (a new object
// handed out "with the caller's reference"): the pointer holds it and
// releases it when it goes. Empty for null.
template <class I>
IPtr<I> adoptReference(I* object) {
    IPtr<I> held(object);
    if (object) static_cast<INaxUnknown*>(object)->release();
    return held;
}
