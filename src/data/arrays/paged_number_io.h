#pragma once
// Stream forms of paged numbers (big-endian):
// - PagedArray<int>, PagedArray<float>, PagedArray<double>: the count as a
//   32-bit integer, then slots 0 .. count - 1;
// - NaxMM::Array<float>: the size as a 32-bit integer, then elements
//   0 .. size - 1 as 32-bit floats.
// Writers emit the container's current state; the caller checks the
// output's good state. Readers fail on a negative count, on a count larger
// than the input can hold (both before anything is resized) and on a short
// stream.

#include "runtime/nax_mm_array.h"
#include "runtime/paged_array.h"

class BinInput;
class BinOutput;

void writePagedNumbers(BinOutput& out, const PagedArray<int>& table);
void writePagedNumbers(BinOutput& out, const PagedArray<float>& table);
void writePagedNumbers(BinOutput& out, const PagedArray<double>& table);
// The table is grown (never shrunk) to hold count slots, new slots zero, and
// each value read is set.
bool readPagedNumbers(BinInput& in, PagedArray<int>& table);
bool readPagedNumbers(BinInput& in, PagedArray<float>& table);
bool readPagedNumbers(BinInput& in, PagedArray<double>& table);

void writePagedNumbers(BinOutput& out, const NaxMM::Array<float, NaxMM::Splitter<float>>& array);
// The array is resized to the size (new elements zero) and each value read
// is set.
bool readPagedNumbers(BinInput& in, NaxMM::Array<float, NaxMM::Splitter<float>>& array);
