/*
 * Keeps a stack of ints in slots 1..count_ of a paged table, leaving slot 0 unused, and moves it
 * to and from a binary stream. Both directions work page by page, because slots are contiguous
 * only within a page.
 */
#include "runtime/paged_int_stack.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

PagedIntStack::PagedIntStack(int n, int shift, bool zero)
    : table_(std::max(n, 0), shift > 0 ? shift : kDefaultShift, zero) {}

void PagedIntStack::push(int value) {
    table_.set(count_ + 1, value);
    ++count_;
}

// The early resize makes room once, so the pushes need not grow the table step by step.
void PagedIntStack::assign(const PagedIntStack& other) {
    if (&other == this) return;
    count_ = 0;
    table_.resize(other.count_ + 1);
    for (int i = 1; i <= other.count_; ++i)
        push(other.get(i));
}

bool PagedIntStack::write(BinOutput& out) const {
    const int count = count_;
    out.writeInts(&count, 1);
    for (int i = 1; i <= count;) {
        const int p = i >> table_.shift();
        const int offset = i & table_.mask();
        // With shift 12 and 5000 items, the first run is slots 1..4095 of page 0 and the second is
        // the 905 slots from 4096 on.
        const int run = std::min(table_.pageSlots(p) - offset, count + 1 - i);
        out.writeInts(table_.page(p) + offset, static_cast<unsigned>(run));
        i += run;
    }
    return out.isGood();
}

bool PagedIntStack::read(BinInput& in) {
    int count = 0;
    if (!in.readInts(&count, 1)) return false;
    // The upper bound keeps count + 2 below from overflowing an int.
    if (count > INT_MAX - 2 || !in.countFits(count, 4)) return false;
    count_ = 0;
    // All at once in a sized input; in steps ahead of the data otherwise.
    table_.resize(static_cast<int>(in.readStep(count, 4)) + 2, -1);
    for (int done = 0; done < count;) {
        const int step = static_cast<int>(in.readStep(count - done, 4));
        if (table_.count() < done + step + 2) table_.resize(done + step + 2, -1);
        for (int i = done + 1; i <= done + step;) {
            const int p = i >> table_.shift();
            const int offset = i & table_.mask();
            const int run = std::min(table_.pageSlots(p) - offset, done + step + 1 - i);
            if (!in.readInts(table_.page(p) + offset, static_cast<unsigned>(run))) return false;
            i += run;
        }
        done += step;
    }
    // Set only after all values have arrived, so a failed read leaves an empty stack.
    count_ = count;
    return true;
}
