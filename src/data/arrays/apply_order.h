#pragma once
// Applying a sorted index array as a permutation: afterwards position x
// holds the element that was at order[x]. Each routine walks the cycles of
// the order once, with one spare element and one done-mark bit per position
// (a scratch BitVector), so reordering large paged data needs no second copy.
// Positions whose order entry is themselves are not copied. An order that is
// not a permutation of the range cannot make the walk loop: a cycle also
// ends at an entry outside the range or at a position already done.
//
// Every routine answers true.

#include <cstring>

#include "data/arrays/sorting.h"
#include "runtime/bit_vector.h"
#include "runtime/paged_array.h"

namespace sorting_detail {

// The cycle walk. order(x) gives the order entry of position x; move(src,
// dst) copies an element, -1 naming the spare.
template <class Order, class Move>
void applyOrderCycles(int first, int last, Order order, Move move) {
    if (last < first) return;
    BitVector* done = lumTakeScratchBitVector();
    for (int x = first; x <= last; ++x) {
        if (done->isSet(x - first)) continue;
        const int target = order(x);
        if (target == x) {
            done->set(x - first);
            continue;
        }
        move(x, -1);
        int c = x;
        for (;;) {
            done->set(c - first);
            const int next = order(c);
            if (next == x || next < first || next > last || done->isSet(next - first)) break;
            move(next, c);
            c = next;
        }
        move(-1, c);
    }
    done->clearAll();
    lumReturnScratchBitVector(done);
}

// Byte copies of fixed-size elements: stride bytes apart, bytes copied each.
struct ByteMover {
    char* base;
    size_t stride;
    size_t bytes;
    char* spare;
    void operator()(int src, int dst) const {
        const char* from = src < 0 ? spare : base + static_cast<size_t>(src) * stride;
        char* to = dst < 0 ? spare : base + static_cast<size_t>(dst) * stride;
        std::memcpy(to, from, bytes);
    }
};

}  // namespace sorting_detail

// A plain array of elements `stride` bytes apart, `bytes` of each copied (0
// means stride), positions first..last.
bool applyOrder(void* base, int stride, int bytes, const NaxMM::IntArray& order, int first,
                int last);
bool applyOrder(void* base, int stride, int bytes, const int* order, int first, int last);
bool applyOrder(void* base, int stride, int bytes, const PagedArray<int>& order, int first,
                int last);
// The caller's data through a callback (src, dst), -1 naming the spare.
using ApplyOrderMove = void (*)(void* context, int src, int dst);
bool applyOrder(ApplyOrderMove move, void* context, const NaxMM::IntArray& order, int first,
                int last);
// The caller's data through a mover, positions 1..n.
bool applyOrder(QuickSort_Assign& assign, const NaxMM::IntArray& order, int n);
