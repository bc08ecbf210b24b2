#pragma once
// Sorting an index list by a key per index with a max-heap, and the
// in-place reordering of a value list by a permutation. Lists are 1-based:
// entries 1 .. n are in use, entry 0 is not; keys[k] is the key of index k.

#include <span>

// a > b.
bool keyGreater(double a, double b);
// Sifts entry `start` down the heap held in index[1 .. end].
void siftDownByKey(int* index, const double* keys, int start, int end);
// Makes index[1 .. n] a max-heap by key.
void makeHeapByKey(int* index, const double* keys, int n);
// Moves the top of the heap index[1 .. end] to `end` and restores the heap
// on index[1 .. end - 1].
void popHeapByKey(int* index, const double* keys, int end);
// Sorts index[1 .. n] ascending by key (equal keys in no particular order).
// False as soon as *abort (when given) is non-zero after a step; true when
// done.
bool heapSortByKey(int* index, const double* keys, int n, const volatile char* abort = nullptr);
// values[k] := the old values[order[k]] for k = 1 .. n, by following the
// cycles of the permutation with a BitVector of finished positions; a
// negative n means every entry after 0. `order` must be a permutation of
// 1 .. n.
void applyPermutation(std::span<double> values, std::span<const int> order, int n);
