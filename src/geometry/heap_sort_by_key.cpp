/*
 * Sorts a list of indices by keys that stay in place, and reorders values by such a list. The sort
 * builds a max-heap and then keeps swapping its top behind the shrinking heap, which leaves the
 * indices ascending by key. Counting from 1 puts the children of entry p at 2p and 2p + 1.
 */
#include "geometry/heap_sort_by_key.h"

#include <utility>

#include "runtime/bit_vector.h"

bool keyGreater(double a, double b) {
    return a > b;
}

void siftDownByKey(int* index, const double* keys, int start, int end) {
    int parent = start;
    // The moving index is held aside while larger children shift up, and is written once at its
    // final place.
    const int moving = index[parent];
    for (;;) {
        int child = 2 * parent;
        if (child > end) break;
        if (child < end && keyGreater(keys[index[child + 1]], keys[index[child]])) ++child;
        if (!keyGreater(keys[index[child]], keys[moving])) break;
        index[parent] = index[child];
        parent = child;
    }
    index[parent] = moving;
}

void makeHeapByKey(int* index, const double* keys, int n) {
    // Entries beyond n / 2 have no children and are heaps already; for n = 5 the sifting starts at
    // 2.
    for (int start = n / 2; start >= 1; --start)
        siftDownByKey(index, keys, start, n);
}

void popHeapByKey(int* index, const double* keys, int end) {
    if (end <= 1) return;
    std::swap(index[1], index[end]);
    siftDownByKey(index, keys, 1, end - 1);
}

bool heapSortByKey(int* index, const double* keys, int n, const volatile char* abort) {
    if (n <= 1) return !(abort && *abort);
    makeHeapByKey(index, keys, n);
    if (abort && *abort) return false;
    for (int end = n; end > 1; --end) {
        popHeapByKey(index, keys, end);
        // Stopping here leaves the same indices in the list, only partly sorted.
        if (abort && *abort) return false;
    }
    return true;
}

void applyPermutation(std::span<double> values, std::span<const int> order, int n) {
    if (n < 0) n = static_cast<int>(values.size()) - 1;
    BitVector done(n + 1);
    for (int start = 1; start <= n; ++start) {
        if (done.isSet(start)) continue;
        // Walk the cycle through start: position k takes the value at order[k].
        const double first = values[start];
        // With order 2, 3, 1 the values a, b, c become b, c, a: the saved a fills position 3,
        // where the cycle closes.
        int k = start;
        for (;;) {
            done.set(k);
            const int from = order[k];
            if (from == start) {
                values[k] = first;
                break;
            }
            values[k] = values[from];
            k = from;
        }
    }
}
