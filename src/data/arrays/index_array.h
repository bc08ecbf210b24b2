#pragma once
// Index arrays: paged arrays of 32-bit integers whose entry i holds the
// number of another point, 0 meaning none. An entry at or past the size
// reads as 0 and growth fills new entries with 0, so an index array is also
// a sparse map.

#include "runtime/nax_mm_array.h"

class BinInput;
class BinOutput;

using IndexArray = NaxMM::Array<int, NaxMM::Splitter<int>>;

// Entry i, or 0 outside the array.
int indexAt(const IndexArray& array, int i);

// For every non-zero entry a = in[i] (increasing i): out grows when a is at
// or beyond its size (capacity growth rule, new entries 0) and out[a] = i.
// Entries of out that nothing names keep their values.
bool invertIndexArray(const IndexArray& in, IndexArray& out);

// Moves entries through a map: from a copy of the old entries, every
// position i below the map's size becomes 0, and for each such i with
// old[i] != 0 and map[i] != 0 the entry at map[i] becomes old[i] (growing
// the array as needed). The array is then cut to one entry past the target
// of the last entry moved (one entry when nothing moved).
bool remapIndexArray(IndexArray& array, const IndexArray& map);

// Both agree below the smaller size and every further entry of the longer
// one is 0.
bool indexArraysEqual(const IndexArray& a, const IndexArray& b);

// Counted binary form: n as a 32-bit integer, then entries 0..n-1. The
// reader fails, with the array unchanged, on a count that cannot be read, is
// negative or promises more entries than the input holds; otherwise the
// array is resized to n (new entries 0) and the answer is whether all n
// entries were read.
bool writeIndexArray(const IndexArray& array, BinOutput& out);
bool readIndexArray(IndexArray& array, BinInput& in);

// A run of n 32-bit integers; each answers the stream's success.
bool writeIndexBlock(BinOutput& out, const int* values, int n);
bool readIndexBlock(BinInput& in, int* values, int n);
