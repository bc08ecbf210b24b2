#pragma once
// Helpers on paged arrays of 4-byte integers (2048 per block): chunked
// binary transfer, identity fills, a parent-array find and union, and an
// iterator over the non-zero elements.

#include "runtime/nax_mm_array.h"

class BinInput;
class BinOutput;
class BitVector;

namespace NaxMM {

using IntArray = Array<int, Splitter<int>>;

// Values per read or write of readArray and writeArray: one block.
int readArrayChunkSize();

// Reads elements 0..last (last + 1 values) in chunks that end on block
// boundaries, growing the array first when it is smaller. False, before
// anything grows, when the input cannot hold that many values; false as
// soon as a read fails.
bool readArray(BinInput& in, IntArray& array, int last);
// Writes elements 0..last the same way (missing blocks as zeros); answers
// whether every write succeeded.
bool writeArray(BinOutput& out, const IntArray& array, int last);
// `last` as one 32-bit integer, then writeArray.
bool writeCountedArray(BinOutput& out, const IntArray& array, int last);

// Element k becomes k for every k from first to last (a negative last means
// size - 1), growing the array before writing beyond its size.
bool fillIdentity(IntArray& array, int last, int first = 0);
// Element k becomes k for every member k of the vector, growing the array
// before writing beyond its size.
bool fillIdentity(IntArray& array, const BitVector& members);

// Follows a to its parent (the element at a; 0 beyond the size) until an
// element is its own parent, stores that root at a (growing the array when
// needed) and answers it. A chain that never ends (a cycle) is reported and
// answers the element where the walk stopped.
int findRoot(IntArray& array, int a);
// Finds both roots; when they differ the larger becomes a child of the
// smaller. Answers the smaller (the common) root.
int unite(IntArray& array, int a, int b);

// Walks the non-zero elements of an array in increasing index order.
class NonZeroIter {
public:
    explicit NonZeroIter(const IntArray& array) : array_(&array) {}

    // Moves to the first non-zero element (to the size when there is none);
    // answers the index.
    int first();
    // Moves to the following non-zero element; answers the index.
    int next();
    int index() const { return index_; }
    // The element at the index (0 beyond the size).
    int value() const { return array_->get(index_); }
    bool done() const { return index_ >= array_->size(); }

private:
    // The first non-zero element at or after `from`.
    int seek(int from) const;

    const IntArray* array_;
    int index_ = 0;
};

}  // namespace NaxMM
