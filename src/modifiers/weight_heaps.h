#pragma once
// Two small heaps over 0-based arrays. The weight heap is a min-heap by
// weight over point records; selectTopWeights keeps the n heaviest of k
// records in front. The double heap is a max-heap of values: build it,
// then pop the largest repeatedly behind the shrinking heap to sort
// ascending.

struct WeightedIndex {
    int index = 0;
    double weight = 0.0;
};

// Sifts position i down the min-heap records[0 .. count).
void siftDownWeights(WeightedIndex* records, int count, int i);
// Makes records[0 .. count) a min-heap by weight.
void makeHeapWeights(WeightedIndex* records, int count);
// Leaves the n heaviest of records[0 .. k) at positions 0 .. n - 1, in
// heap order. A later record only replaces the lightest kept one when it is
// strictly heavier, so among equal weights the earlier records stay.
void selectTopWeights(WeightedIndex* records, int n, int k);

// Sifts position i down the max-heap values[0 .. count).
void siftDownDoubles(double* values, int count, int i);
// Makes values[0 .. count) a max-heap.
void makeHeapDoubles(double* values, int count);
// The largest value; values[count - 1] moves to the top and sifts down over
// count - 1 values. count must be at least 1.
double popHeapDoubles(double* values, int count);
