#pragma once
// Sorting the points of a typed point array's storage through an order
// array: quickSortPoints and exchangeSortPoints sort the order entries
// (point indices) 1..n ascending by the stored points, x then y then z,
// compared exactly; applyOrderPoints then moves the points so that storage
// slot offset + x holds the point that was at offset + order[x].

#include "data/arrays/apply_order.h"
#include "data/arrays/sorting.h"
#include "runtime/nax_mm_array.h"

namespace sorting_detail {

// Lexicographic comparison of two stored points: negative when point a
// goes first.
template <class T>
struct StoredPointCompare {
    const NaxMM::Array<T>* points;
    int operator()(int a, int b) const {
        const T& p = *points->at(a);
        const T& q = *points->at(b);
        if (p.x != q.x) return p.x < q.x ? -1 : 1;
        if (p.y != q.y) return p.y < q.y ? -1 : 1;
        if (p.z != q.z) return p.z < q.z ? -1 : 1;
        return 0;
    }
};

}  // namespace sorting_detail

// Order entries 1..n; false when n < 2.
template <class T>
bool quickSortPoints(NaxMM::IntArray& order, const NaxMM::Array<T>& points, int n) {
    sorting_detail::PagedIndices access{&order};
    sorting_detail::StoredPointCompare<T> cmp{&points};
    return sorting_detail::quickSortRange(access, 1, n, cmp);
}

// Order entries 1..n by exchanges; keeps the smallest point seen so far as
// the current one. Answers true.
template <class T>
bool exchangeSortPoints(NaxMM::IntArray& order, const NaxMM::Array<T>& points, int n) {
    for (int i = 1; i < n; ++i) {
        int currentIndex = order.get(i);
        T current = points.get(currentIndex);
        for (int j = i + 1; j <= n; ++j) {
            const int otherIndex = order.get(j);
            const T other = points.get(otherIndex);
            if (other.compare(current) > 0) {  // other precedes current
                order.setGrow(i, otherIndex);
                order.setGrow(j, currentIndex);
                currentIndex = otherIndex;
                current = other;
            }
        }
    }
    return true;
}

// Positions first..last; storage index = offset + position. Answers true.
template <class T>
bool applyOrderPoints(NaxMM::Array<T>& points, const NaxMM::IntArray& order, int first, int last,
                      int offset = 0) {
    T spare{};
    sorting_detail::applyOrderCycles(
        first, last, [&](int x) { return order.get(x); },
        [&](int src, int dst) {
            const T value = src < 0 ? spare : points.get(offset + src);
            if (dst < 0)
                spare = value;
            else
                points.set(offset + dst, value);
        });
    return true;
}
