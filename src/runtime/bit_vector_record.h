#pragma once
// A record of an int, a counted int buffer and a BitVector, with its stream
// form: the int (32-bit), n (32-bit), n 32-bit values, then the BitVector's
// binary form.

#include "data/arrays/counted_array.h"
#include "runtime/bit_vector.h"

class BinInput;
class BinOutput;

struct BitVectorRecord {
    int value = 0;
    CountedArray<int> values;
    BitVector bits;

    // Writes the stream form; the caller checks the output's good state.
    void write(BinOutput& out) const;
    // Reads it. A negative or oversized n fails before the buffer changes;
    // true only when the int, the values and the BitVector were all read.
    bool read(BinInput& in);
};
