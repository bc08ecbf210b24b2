/*
 * Streams the three fields in one fixed order; a failed read returns at once, leaving earlier
 * fields already overwritten.
 */
#include "runtime/bit_vector_record.h"

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

void BitVectorRecord::write(BinOutput& out) const {
    out.writeInts(&value, 1);
    values.write(out);
    bits.write(out);
}

bool BitVectorRecord::read(BinInput& in) {
    if (!in.readInts(&value, 1)) return false;
    if (!values.read(in)) return false;
    return bits.read(in);
}
