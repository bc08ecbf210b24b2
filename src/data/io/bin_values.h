#pragma once
// Overloads that pick the typed array reader or writer of the binary streams
// by element type, for templates over int, float and double.

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

inline bool readBinValues(BinInput& in, int* dst, unsigned n) {
    return in.readInts(dst, n);
}
inline bool readBinValues(BinInput& in, float* dst, unsigned n) {
    return in.readFloats(dst, n);
}
inline bool readBinValues(BinInput& in, double* dst, unsigned n) {
    return in.readDoubles(dst, n);
}

inline bool writeBinValues(BinOutput& out, const int* src, unsigned n) {
    return out.writeInts(src, n);
}
inline bool writeBinValues(BinOutput& out, const float* src, unsigned n) {
    return out.writeFloats(src, n);
}
inline bool writeBinValues(BinOutput& out, const double* src, unsigned n) {
    return out.writeDoubles(src, n);
}
