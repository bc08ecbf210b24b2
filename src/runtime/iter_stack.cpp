/*
 * Supplies the int-only operations of the stack: filling it from a bit vector, rewriting items in
 * place through a map or a flip, and a binary form. All of them work on slots 1..count_ and leave
 * slot 0 out. Reading replaces the buffer, while the rewriting operations keep count and capacity.
 */
#include "runtime/iter_stack.h"

#include <cstdint>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/or_tri.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

template <>
IterStack<int>::IterStack(const BitVector& members) {
    allocate(11);
    for (int m = members.nextSet(-1); m >= 0; m = members.nextSet(m))
        push(m);
}

template <>
void IterStack<int>::remap(const NaxMM::Array<int, NaxMM::Splitter<int>>& map) {
    const int size = map.size();
    for (int i = 1; i <= count_; ++i) {
        const int c = items_[i];
        if (c < 0 || c >= size) continue;
        // A zero entry means no replacement, so the item keeps its value.
        if (const int target = map.get(c)) items_[i] = target;
    }
}

template <>
void IterStack<int>::flipAll() {
    for (int i = 1; i <= count_; ++i) {
        const uint32_t handle = static_cast<uint32_t>(items_[i]);
        const uint32_t version = handle & 7u;
        // Handle 26 is triangle 3, version 2: 24 | (5 % 6) gives 29, and a second flip gives 26
        // again.
        items_[i] = static_cast<int>((handle & ~7u) | ((7u - version) % 6u));
    }
}

template <>
void IterStack<int>::remapAll(const NaxMM::Array<int, NaxMM::Splitter<int>>& map) {
    for (int i = 1; i <= count_; ++i) {
        const OrTri handle(static_cast<uint32_t>(items_[i]));
        const OrTri renamed(static_cast<uint32_t>(map.get(static_cast<int>(handle.triangle()))));
        items_[i] = static_cast<int>(handle.apply(renamed).value);
    }
}

template <>
bool IterStack<int>::reverseWithFlip() {
    if (count_ <= 0) return false;
    for (int lo = 1, hi = count_; lo <= hi; ++lo, --hi) {
        // Both ends are read before either is written, so the middle item gets the same flipped
        // value twice.
        const int a = items_[lo] ^ 1;
        const int b = items_[hi] ^ 1;
        items_[lo] = b;
        items_[hi] = a;  // the middle item of an odd count: flipped once
    }
    return true;
}

template <>
bool IterStack<int>::write(BinOutput& out) const {
    const int count = count_;
    bool ok = out.writeInts(&count, 1);
    // The items are written even if the count failed; ok then stays false.
    if (count > 0) ok = out.writeInts(items_ + 1, static_cast<unsigned>(count)) && ok;
    return ok;
}

template <>
bool IterStack<int>::read(BinInput& in) {
    int count = 0;
    if (!in.readInts(&count, 1)) return false;
    // Must precede destroy(), so that a rejected count leaves the old items intact.
    if (!in.countFits(count, 4)) return false;
    destroy();
    // All at once in a sized input; in steps ahead of the data otherwise.
    allocate(static_cast<int>(in.readStep(count, 4)) + 1);
    for (int done = 0; done < count;) {
        const unsigned step = in.readStep(count - done, 4);
        // The extra 1 is slot 0: 10 items done and a step of 5 need 16 slots.
        if (done + 1 + static_cast<int>(step) > capacity_) grow(done + 1 + static_cast<int>(step));
        if (!in.readInts(items_ + 1 + done, step)) {
            count_ = 0;
            return false;
        }
        done += static_cast<int>(step);
    }
    count_ = count;
    return true;
}
