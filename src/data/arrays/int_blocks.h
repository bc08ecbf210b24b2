#pragma once
// Block-wise stream transfer of the elements first..last of a paged int
// array as unsigned 32-bit integers, one block at a time (the first transfer
// ends at the first block boundary). A block counter starts at
// first / 2048 + 1 and grows by one after each block; whenever it is a
// multiple of k = max(1, (last / 2048 - first / 2048) / 50) and a progress
// object is given, the fraction of elements done is reported. A cancelled
// report, or a failed read or write, ends the transfer with false; the
// elements already moved stay.

#include "runtime/nax_mm_array.h"

class BinInput;
class BinOutput;
class ProgressCallbackBase;

bool writeIntBlocks(BinOutput& out, const NaxMM::Array<int, NaxMM::Splitter<int>>& array, int first,
                    int last, ProgressCallbackBase* progress);
// The array grows to hold `last` first; false, with nothing changed, when
// the input cannot hold last - first + 1 values.
bool readIntBlocks(BinInput& in, NaxMM::Array<int, NaxMM::Splitter<int>>& array, int first,
                   int last, ProgressCallbackBase* progress);
