/*
 * Holds the non-template sorts and the selection of the k-th smallest value. The index sorts wrap
 * the paged array and the comparator object in small adapters and pass them to the shared range
 * templates. The raw element sort goes through std::qsort, reaching its comparator by way of a
 * per-thread context. nthSmallest stands apart and narrows a range by partitioning.
 */
#include "data/arrays/sorting.h"

#include <algorithm>
#include <cstdlib>

bool exchangeSort(NaxMM::IntArray& a, int first, int last, QuickSort_Compare& compare) {
    sorting_detail::PagedIndices access{&a};
    sorting_detail::ObjectCompare cmp{&compare};
    sorting_detail::exchangeSortRange(access, first, last, cmp);
    return true;
}

bool quickSort(NaxMM::IntArray& a, int n, QuickSort_Compare& compare) {
    sorting_detail::PagedIndices access{&a};
    sorting_detail::ObjectCompare cmp{&compare};
    return sorting_detail::quickSortRange(access, 1, n, cmp);
}

namespace {

// The comparator of the qsort running on this thread. A nested sort saves
// the outer one and puts it back when it ends.
struct QsortContext {
    QsortCallback callback = nullptr;
    void* context = nullptr;
};
thread_local QsortContext tQsort;

int qsortTrampoline(const void* a, const void* b) {
    // std::qsort passes no context to its comparator, so the callback and its object are fetched
    // from the thread's slot.
    return tQsort.callback(tQsort.context, a, b);
}

}  // namespace

bool qsortRangeRaw(void* base, size_t size, int first, int last, QsortCallback callback,
                   void* context) {
    if (!base || size == 0 || !callback || last < first) return true;
    // A comparator may start another sort on this thread; without the saved copy, the outer sort
    // would go on with the inner one's callback.
    const QsortContext saved = tQsort;
    tQsort.callback = callback;
    tQsort.context = context;
    std::qsort(static_cast<char*>(base) + static_cast<size_t>(first) * size,
               static_cast<size_t>(last - first) + 1, size, qsortTrampoline);
    tQsort = saved;
    return true;
}

// Quickselect: each round partitions lo..hi and keeps the side that holds the answer. k always
// counts from lo, not from the start of the array.
int nthSmallest(int* values, int n, int k) {
    if (!values || n <= 0) return 0;
    int lo = 0;
    int hi = n - 1;
    for (;;) {
        const int m = hi - lo + 1;
        // Past this test k lies strictly between the ends, so whichever side the partition keeps
        // has at least one value.
        if (k <= 0 || k >= m - 1 || m <= 3) {
            int best = values[lo];
            if (k <= 0) {
                for (int i = lo + 1; i <= hi; ++i)
                    if (values[i] < best) best = values[i];
                return best;
            }
            if (k >= m - 1) {
                for (int i = lo + 1; i <= hi; ++i)
                    if (values[i] > best) best = values[i];
                return best;
            }
            // Three values and k = 1: the median.
            const int a = values[lo];
            const int b = values[lo + 1];
            const int c = values[lo + 2];
            // For 5, 2, 9 this is max(2, min(5, 9)) = 5.
            return std::max(std::min(a, b), std::min(std::max(a, b), c));
        }
        // Partition around the first value from both ends; values equal to
        // the pivot stop both scans, so equal runs split evenly.
        const int p = values[lo];
        int i = lo;
        int j = hi + 1;
        for (;;) {
            do {
                ++i;
            } while (i <= hi && values[i] < p);
            // This scan needs no lower bound, because the pivot still sits at values[lo] and stops
            // it there.
            do {
                --j;
            } while (values[j] > p);
            if (i >= j) break;
            std::swap(values[i], values[j]);
        }
        // Puts the pivot at its final sorted position j, with no larger value before it and no
        // smaller one after it.
        values[lo] = values[j];
        values[j] = p;
        const int t = j - lo;
        if (t == k) return p;
        if (t < k) {
            // Drops the left part and the pivot from the count: k = 6 with t = 4 becomes k = 1 in
            // the right part.
            k -= t + 1;
            lo = j + 1;
        } else {
            hi = j - 1;
        }
    }
}
