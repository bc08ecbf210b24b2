#pragma once
// The host's point-array factory, looked up as "IRealPArrayFactory": it makes
// the point array whose stream form starts with a given 32-bit word, or a
// new array of a kind.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IRealPArray;

class IRealPArrayFactory : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IRealPArrayFactory";

    // A new empty array (reference count 0) that reads the stream form
    // starting with `word`, with room for `capacity` points; null when no
    // array reads that form.
    // slot 0.
    virtual IRealPArray* arrayForWord(int word, int capacity) = 0;
    // slot 1: A new empty array of `kind` (0: floats, 1: doubles) with room
    // for `capacity` points, reference count 0; null for another kind.
    virtual IRealPArray* create(int kind, int capacity) = 0;
};
