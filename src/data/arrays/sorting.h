#pragma once
// Sorting of index arrays. The module sorts arrays of element indices with a
// comparator and, when the data itself must be reordered, applies the sorted
// index array as a permutation (sorting_order.h). This header holds the
// comparator protocol, the exchange sort for short ranges, the quicksort
// with an explicit stack and a median-of-three pivot, the sort of plain
// element arrays through the C library's qsort, and nthSmallest.
//
// Comparators answer negative when element a goes before element b, 0 when
// they are equal and positive when a goes after b. The values passed are the
// entries of the index array being sorted. A comparator is either a
// QuickSort_Compare object or a member function of a caller's object.
//
// Ranges are inclusive [first, last]. The quicksorts answer false for a
// range of fewer than two elements and true otherwise; they do not recurse
// (their ranges wait on a scratch stack) and finish ranges of at most five
// elements with the exchange sort. Neither sort is stable.

#include <cstddef>
#include <utility>

#include "runtime/iter_stack.h"
#include "runtime/nax_mm_int_array.h"
#include "runtime/scratch_pools.h"

// Abstract comparator of two index-array entries.
class QuickSort_Compare {
public:
    virtual ~QuickSort_Compare() = default;  // [0]
    virtual int compare(int a, int b) = 0;   // [1]
};

// Abstract element mover: copies the element at src to dst, where -1 names
// one spare element held by the mover (source -1 reads it, destination -1
// writes it).
class QuickSort_Assign {
public:
    virtual ~QuickSort_Assign() = default;      // [0]
    virtual void assign(int src, int dst) = 0;  // [1]
};

// The larger and the smaller of three ints.
inline int maxOfThree(int a, int b, int c) {
    const int m = a > b ? a : b;
    return m > c ? m : c;
}
inline int minOfThree(int a, int b, int c) {
    const int m = a < b ? a : b;
    return m < c ? m : c;
}

namespace sorting_detail {

// Entry access of the two index containers the sorts work on.
struct PlainIndices {
    int* a;
    int get(int i) const { return a[i]; }
    void put(int i, int v) { a[i] = v; }
};
// A paged int array: entries at or beyond its size read as 0, and a write
// beyond it grows it by the capacity rule first.
struct PagedIndices {
    NaxMM::IntArray* a;
    int get(int i) const { return a->get(i); }
    void put(int i, int v) { a->setGrow(i, v); }
};

template <class Access>
inline void exchange(Access& a, int i, int j) {
    const int t = a.get(i);
    a.put(i, a.get(j));
    a.put(j, t);
}

// For every pair i < j of the range: exchange when a[i] goes after a[j].
template <class Access, class Cmp>
void exchangeSortRange(Access& a, int first, int last, Cmp& cmp) {
    for (int i = first; i < last; ++i) {
        int current = a.get(i);
        for (int j = i + 1; j <= last; ++j) {
            const int other = a.get(j);
            if (cmp(current, other) > 0) {
                a.put(i, other);
                a.put(j, current);
                current = other;
            }
        }
    }
}

// The quicksort: an explicit stack of ranges, the pivot the median of the
// first, middle and last entries placed at lo + 1, ranges of at most five
// entries finished by the exchange sort.
template <class Access, class Cmp>
bool quickSortRange(Access& a, int first, int last, Cmp& cmp) {
    if (first >= last) return false;
    if (last - first <= 4) {
        exchangeSortRange(a, first, last, cmp);
        return true;
    }
    IterStack<int>* stack = lumTakeScratchIntStack();
    stack->push(first);
    stack->push(last);
    while (!stack->isEmpty()) {
        const int hi = stack->pop();
        const int lo = stack->pop();
        if (cmp(a.get(lo), a.get(hi)) > 0) exchange(a, lo, hi);
        const int mid = (lo + hi) >> 1;
        // The median of a[lo], a[mid] and a[hi] goes to a[lo + 1]; afterwards
        // a[lo] <= a[lo + 1] <= a[hi].
        const int vLo = a.get(lo);
        const int vNext = a.get(lo + 1);
        const int vMid = a.get(mid);
        const int vHi = a.get(hi);
        if (cmp(vHi, vMid) < 0) {
            a.put(lo + 1, vHi);
            a.put(hi, vMid);
            a.put(mid, vNext);
        } else if (cmp(vMid, vLo) < 0) {
            a.put(lo + 1, vLo);
            a.put(lo, vMid);
            a.put(mid, vNext);
        } else {
            a.put(lo + 1, vMid);
            a.put(mid, vNext);
        }
        const int pivot = a.get(lo + 1);

        int i = lo + 1;
        int j = hi;
        for (;;) {
            --j;
            while (i < j && cmp(a.get(j), pivot) > 0)
                --j;
            do {
                ++i;
            } while (i < j && cmp(a.get(i), pivot) < 0);
            if (i >= j) break;
            exchange(a, i, j);
        }
        if (j != lo + 1) exchange(a, j, lo + 1);

        // Left part first on the stack, so that the right part is taken first.
        if (j - 1 - lo >= 1) {
            if (j - 1 - lo <= 4) {
                exchangeSortRange(a, lo, j - 1, cmp);
            } else {
                stack->push(lo);
                stack->push(j - 1);
            }
        }
        if (hi - (j + 1) >= 1) {
            if (hi - (j + 1) <= 4) {
                exchangeSortRange(a, j + 1, hi, cmp);
            } else {
                stack->push(j + 1);
                stack->push(hi);
            }
        }
    }
    lumReturnScratchIntStack(stack);
    return true;
}

// A member comparator as a callable.
template <class C>
struct MemberCompare {
    int (C::*fn)(int, int);
    C* object;
    int operator()(int x, int y) const { return (object->*fn)(x, y); }
};

struct ObjectCompare {
    QuickSort_Compare* cmp;
    int operator()(int x, int y) const { return cmp->compare(x, y); }
};

}  // namespace sorting_detail

// Exchange sorts of [first, last]; they answer true.
template <class C>
bool exchangeSort(int* a, int first, int last, int (C::*compare)(int, int), C* object) {
    sorting_detail::PlainIndices access{a};
    sorting_detail::MemberCompare<C> cmp{compare, object};
    sorting_detail::exchangeSortRange(access, first, last, cmp);
    return true;
}
bool exchangeSort(NaxMM::IntArray& a, int first, int last, QuickSort_Compare& compare);
template <class C>
bool exchangeSort(NaxMM::IntArray& a, int first, int last, int (C::*compare)(int, int), C* object) {
    sorting_detail::PagedIndices access{&a};
    sorting_detail::MemberCompare<C> cmp{compare, object};
    sorting_detail::exchangeSortRange(access, first, last, cmp);
    return true;
}

// Quicksorts of [first, last]; false when first >= last.
template <class C>
bool quickSort(int* a, int first, int last, int (C::*compare)(int, int), C* object) {
    sorting_detail::PlainIndices access{a};
    sorting_detail::MemberCompare<C> cmp{compare, object};
    return sorting_detail::quickSortRange(access, first, last, cmp);
}
template <class C>
bool quickSort(NaxMM::IntArray& a, int first, int last, int (C::*compare)(int, int), C* object) {
    sorting_detail::PagedIndices access{&a};
    sorting_detail::MemberCompare<C> cmp{compare, object};
    return sorting_detail::quickSortRange(access, first, last, cmp);
}
// Entries 1..n.
bool quickSort(NaxMM::IntArray& a, int n, QuickSort_Compare& compare);
// The same quicksort of the plain index array a[first..last] by any
// callable comparator (negative, 0, positive as above).
template <class Cmp>
bool quickSortBy(int* a, int first, int last, Cmp compare) {
    sorting_detail::PlainIndices access{a};
    return sorting_detail::quickSortRange(access, first, last, compare);
}

// Sorts the elements first..last of a plain array of elements of `size`
// bytes with the C library's qsort. The comparator receives the addresses
// of two elements. The comparator and its object are kept in a per-thread
// context that is saved on entry and restored on exit, so a comparator may
// itself sort, and threads sort independently. Answers true.
using QsortCallback = int (*)(void* context, const void* a, const void* b);
bool qsortRangeRaw(void* base, size_t size, int first, int last, QsortCallback callback,
                   void* context);
template <class C>
bool qsortRange(void* base, size_t size, int first, int last,
                int (C::*compare)(const void*, const void*), C* object) {
    struct Bound {
        int (C::*fn)(const void*, const void*);
        C* object;
    } bound{compare, object};
    QsortCallback call = [](void* context, const void* a, const void* b) {
        Bound* self = static_cast<Bound*>(context);
        return (self->object->*(self->fn))(a, b);
    };
    return qsortRangeRaw(base, size, first, last, call, &bound);
}

// The k-th smallest (k from 0) of n values, which are reordered in place.
// A k below 0 answers the smallest value, a k at or beyond n the largest; 0
// for no values.
int nthSmallest(int* values, int n, int k);
