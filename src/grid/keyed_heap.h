#pragma once
// The keyed heap of the grid algorithms: records of a point index and a key,
// ordered by key alone, with the smallest key on top (records[0]).
//
// buildKeyedHeap sifts down every position from (n - 1) / 2 down to 0;
// siftDownKeyed at position k takes the child 2k + 1, or 2k + 2 when it
// exists and has the smaller key, and swaps while the child's key is
// smaller, going on at the child.

#include <span>

struct KeyedRecord {
    int index = 0;
    double key = 0;
};

void siftDownKeyed(std::span<KeyedRecord> records, int k);
void buildKeyedHeap(std::span<KeyedRecord> records);
