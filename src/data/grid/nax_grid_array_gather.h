#pragma once
// The in-place reordering shared by the grid and scan-line arrays: element
// i (1..n) becomes the element that was at perm[i], following each cycle of
// the permutation once with one saved element and a to-do set of the
// positions not yet placed. An entry beyond the permutation counts as 0. A
// cycle ends at an entry that is not a pending position, so an order that is
// not a permutation of 1..n never touches element 0 or loops.

#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

// load(i) -> element, store(i, element). Asks `stop` () every
// kGatherStopEvery elements placed; once it answers true the reordering
// ends at once, the elements left in no useful order (the caller then
// throws them away), and the answer is false.
inline constexpr int kGatherStopEvery = 1 << 16;

template <class T, class Load, class Store, class Stop>
bool gatherCyclesUnless(int n, const NaxMM::Array<int, NaxMM::Splitter<int>>& perm, Load load,
                        Store store, Stop stop) {
    if (n <= 0) return true;
    BitVector todo(n);
    todo.setAll(n);
    int placed = 0;
    const auto due = [&] { return ++placed % kGatherStopEvery == 0 && stop(); };
    for (int start = todo.nextSet(0); start > 0; start = todo.nextSet(start)) {
        int b = start;
        int c = perm.get(b);
        todo.clear(b);
        if (c == b) {
            if (due()) return false;
            continue;
        }
        const T saved = load(b);
        while (c > 0 && todo.isSet(c)) {
            store(b, load(c));
            todo.clear(c);
            b = c;
            c = perm.get(c);
            if (due()) return false;
        }
        store(b, saved);
    }
    return true;
}

template <class T, class Load, class Store>
void gatherCycles(int n, const NaxMM::Array<int, NaxMM::Splitter<int>>& perm, Load load,
                  Store store) {
    gatherCyclesUnless<T>(n, perm, load, store, [] { return false; });
}
