#pragma once
// The in-place reordering shared by the grid and scan-line arrays: element
// i (1..n) becomes the element that was at perm[i], following each cycle of
// the permutation once with one saved element and a to-do set of the
// positions not yet placed. An entry beyond the permutation counts as 0. A
// cycle ends at an entry that is not a pending position, so an order that is
// not a permutation of 1..n never touches element 0 or loops.

#include <cstdint>
#include <vector>

#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

// load(i) -> element, store(i, element). Asks `stop` () every
// kGatherStopEvery elements placed; once it answers true the reordering
// ends at once, the elements left in no useful order (the caller then
// throws them away), and the answer is false.
inline constexpr int kGatherStopEvery = 1 << 16;

enum class Gathered { NotAPermutation, Stopped, Done };

// For a permutation of 1..n (as every sort gives): each position takes the
// element at perm[position], gathered into a copy and stored in order, which
// is the cycles' result without chasing them through the paged store. Any
// other order: NotAPermutation, nothing touched. A stop while gathering
// leaves every element where it was.
template <class T, class Load, class Store, class Stop>
Gathered gatherPermutationUnless(int n, const NaxMM::Array<int, NaxMM::Splitter<int>>& perm,
                                 Load load, Store store, Stop stop) {
    std::vector<uint8_t> taken(static_cast<size_t>(n) + 1, 0);
    for (int b = 1; b <= n; ++b) {
        const int c = perm.get(b);
        if (c < 1 || c > n || taken[static_cast<size_t>(c)]) return Gathered::NotAPermutation;
        taken[static_cast<size_t>(c)] = 1;
    }
    std::vector<T> gathered(static_cast<size_t>(n));
    for (int b = 1; b <= n; ++b) {
        if (b % kGatherStopEvery == 0 && stop()) return Gathered::Stopped;
        gathered[static_cast<size_t>(b) - 1] = load(perm.get(b));
    }
    for (int b = 1; b <= n; ++b)
        store(b, gathered[static_cast<size_t>(b) - 1]);
    return Gathered::Done;
}

template <class T, class Load, class Store, class Stop>
bool gatherCyclesUnless(int n, const NaxMM::Array<int, NaxMM::Splitter<int>>& perm, Load load,
                        Store store, Stop stop) {
    if (n <= 0) return true;
    // Small elements (grid cells, indices) are gathered through a copy, which
    // takes no more memory than the permutation itself; larger ones (points)
    // follow the cycles in place.
    if constexpr (sizeof(T) <= sizeof(int)) {
        const Gathered gathered = gatherPermutationUnless<T>(n, perm, load, store, stop);
        if (gathered != Gathered::NotAPermutation) return gathered == Gathered::Done;
    }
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
