#pragma once
// The in-place reordering shared by the grid and scan-line arrays: element
// i (1..n) becomes the element that was at perm[i], following each cycle of
// the permutation once with one saved element and a to-do set of the
// positions not yet placed. An entry beyond the permutation counts as 0. A
// cycle ends at an entry that is not a pending position, so an order that is
// not a permutation of 1..n never touches element 0 or loops.

#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

// load(i) -> element, store(i, element).
template <class T, class Load, class Store>
void gatherCycles(int n, const NaxMM::Array<int, NaxMM::Splitter<int>>& perm, Load load,
                  Store store) {
    if (n <= 0) return;
    BitVector todo(n);
    todo.setAll(n);
    for (int start = todo.nextSet(0); start > 0; start = todo.nextSet(start)) {
        int b = start;
        int c = perm.get(b);
        todo.clear(b);
        if (c == b) continue;
        const T saved = load(b);
        while (c > 0 && todo.isSet(c)) {
            store(b, load(c));
            todo.clear(c);
            b = c;
            c = perm.get(c);
        }
        store(b, saved);
    }
}
