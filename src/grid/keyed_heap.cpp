/*
 * Keeps keyed records in min-heap order, in place and without recursion.
 */
#include "grid/keyed_heap.h"

#include <utility>

void siftDownKeyed(std::span<KeyedRecord> records, int k) {
    const int n = static_cast<int>(records.size());
    for (;;) {
        int child = 2 * k + 1;
        if (child >= n) return;
        if (child + 1 < n && records[child + 1].key < records[child].key) ++child;
        if (!(records[child].key < records[k].key)) return;
        std::swap(records[child], records[k]);
        k = child;
    }
}

void buildKeyedHeap(std::span<KeyedRecord> records) {
    const int n = static_cast<int>(records.size());
    // For an empty span k still starts at 0, and the sift returns at once since child 1 is out of
    // range.
    for (int k = (n - 1) / 2; k >= 0; --k)
        siftDownKeyed(records, k);
}
