/*
 * Keeps partial order in plain arrays by sifting: a record is swapped down until neither child
 * should stand above it. Building a heap runs the sift from the last possible parent back to the
 * root, while selecting and popping replace the root and sift once. The children of i sit at 2i +
 * 1 and 2i + 2. The two families mirror each other, with the smallest weight on top of one and the
 * largest value on top of the other. The arrays belong to the caller and are rearranged in place.
 */
#include "modifiers/weight_heaps.h"

#include <utility>

// Expects both subtrees below i to be heaps already, so only the record at i can be out of place.
// Each pass either stops or moves that record one level down, so the work is bounded by the height
// of the heap.
void siftDownWeights(WeightedIndex* records, int count, int i) {
    for (;;) {
        // For i = 1 the children are 3 and 4. A first child at or past count means i is a leaf,
        // which also ends the call for a count of 0.
        int c = 2 * i + 1;
        if (c >= count) return;
        // The bound c < count - 1 makes sure the second child exists before it is read. The
        // lighter child must be the one that rises, or it would end up below a heavier sibling.
        if (c < count - 1 && records[c + 1].weight < records[c].weight) ++c;
        // Equal weights stop the descent, so ties cause no swaps. A NaN on either side makes the
        // comparison false and stops it as well.
        if (!(records[c].weight < records[i].weight)) return;
        std::swap(records[i], records[c]);
        i = c;
    }
}

// Works from the bottom up so that both subtrees of i are heaps before i is sifted. With count 5
// it starts at 2, a leaf that returns at once, then handles 1 and 0. With count 0 the division
// gives 0, and the single sift returns before reading a record.
void makeHeapWeights(WeightedIndex* records, int count) {
    for (int i = (count - 1) / 2; i >= 0; --i)
        siftDownWeights(records, count, i);
}

// The lightest kept record sits at the root, so one comparison decides whether a later record gets
// in. Weights 5, 2, 8, 3, 9 with n = 2 start as the heap 2, 5; 8 replaces 2 and gives 5, 8; 3 is
// refused; 9 replaces 5 and gives 8, 9. The array must hold at least n records even when k is
// smaller, because the heap is built over n.
void selectTopWeights(WeightedIndex* records, int n, int k) {
    // Without kept records there is no root to compare with, so the array is left untouched.
    if (n <= 0) return;
    makeHeapWeights(records, n);
    for (int p = n; p < k; ++p) {
        if (records[0].weight < records[p].weight) {
            // This is a copy, not a swap: the displaced record is lost and the new one also stays
            // at p. After the call, positions from n on still hold their old contents and may
            // repeat kept records.
            records[0] = records[p];
            siftDownWeights(records, n, 0);
        }
    }
}

// The same descent as for weights with the comparisons turned round: the larger child rises, and
// equal values or a NaN stop it. Both subtrees of i must already be heaps.
void siftDownDoubles(double* values, int count, int i) {
    for (;;) {
        int b = 2 * i + 1;
        if (b >= count) return;
        if (b < count - 1 && values[b + 1] > values[b]) ++b;
        if (!(values[b] > values[i])) return;
        std::swap(values[i], values[b]);
        i = b;
    }
}

// Parents are handled from last to first, since each sift relies on the subtrees below it being in
// order.
void makeHeapDoubles(double* values, int count) {
    for (int i = (count - 1) / 2; i >= 0; --i)
        siftDownDoubles(values, count, i);
}

// The slot values[count - 1] is free for the caller afterwards, and storing the returned value
// there on each pop builds the ascending sort. From 9, 5, 7 the call returns 9 and leaves 7, 5 as
// the heap; writing 9 into slot 2 gives 7, 5, 9, and the next pop uses count 2.
double popHeapDoubles(double* values, int count) {
    const double top = values[0];
    values[0] = values[count - 1];
    // The sift covers one value fewer, so the slot just vacated is no longer part of the heap.
    // With count 1 it covers none and returns at once.
    siftDownDoubles(values, count - 1, 0);
    return top;
}
