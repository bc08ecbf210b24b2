/*
 * Moves integer arrays to and from binary streams one block at a time, and treats an array as a
 * forest in which each element names its parent. The transfers and the non-zero search work on
 * spans, so missing blocks are handled whole and are not created by reading. For union and find,
 * fillIdentity should come first: an element never filled reads 0 and therefore leads to element
 * 0.
 */
#include "runtime/nax_mm_int_array.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/host_hook.h"
#include "runtime/bit_vector.h"

namespace NaxMM {

namespace {

constexpr int kChunk = IntArray::kElemsPerBlock;

// One block of zeros is enough, since writeArray never writes a longer run.
const int* zeroChunk() {
    static const int zeros[kChunk] = {};
    return zeros;
}

}  // namespace

int readArrayChunkSize() {
    return kChunk;
}

bool readArray(BinInput& in, IntArray& array, int last) {
    if (last < 0) return true;
    const int64_t count = int64_t(last) + 1;
    // Checking the input first keeps a damaged count from growing the array.
    if (!in.countFits(count, 4)) return false;
    if (array.size() <= last) array.setSize(last + 1, 0, true);
    for (int i = 0; i <= last;) {
        int room = 0;
        int* target = array.writeSpan(i, &room);
        if (!target) return false;
        // For last 4999 the runs are 2048, 2048 and 904 values.
        const int run = static_cast<int>(std::min<int64_t>(room, count - i));
        if (!in.readInts(target, static_cast<unsigned>(run))) return false;
        i += run;
    }
    return true;
}

bool writeArray(BinOutput& out, const IntArray& array, int last) {
    bool ok = true;
    const int64_t count = int64_t(last) + 1;
    for (int64_t i = 0; i < count;) {
        // Beyond the size a whole chunk of zeros up to the next boundary.
        int room = kChunk - IntArray::slotOf(static_cast<int>(i));
        const int* source = array.readSpan(static_cast<int>(i), &room);
        if (room == 0) room = kChunk - IntArray::slotOf(static_cast<int>(i));
        const int run = static_cast<int>(std::min<int64_t>(room, count - i));
        // The write stands before ok, so later chunks are still written after a failure and the
        // answer remembers it.
        ok = out.writeInts(source ? source : zeroChunk(), static_cast<unsigned>(run)) && ok;
        i += run;
    }
    return ok;
}

// The stored number is the highest index, not the count: 5000 elements store 4999, and an empty
// array stores -1 with nothing after it.
bool writeCountedArray(BinOutput& out, const IntArray& array, int last) {
    const bool ok = out.writeInts(&last, 1);
    return writeArray(out, array, last) && ok;
}

bool fillIdentity(IntArray& array, int last, int first) {
    if (last < 0) last = array.size() - 1;
    for (int k = std::max(first, 0); k <= last; ++k) {
        array.ensure(k);
        array.set(k, k);
    }
    return true;
}

bool fillIdentity(IntArray& array, const BitVector& members) {
    const int last = members.prevSet(INT_MAX);
    if (last < 0) return true;
    // Growing once to the highest member leaves no growth for the loop.
    array.ensure(last);
    for (int k = members.nextSet(-1); k >= 0; k = members.nextSet(k))
        array.set(k, k);
    return true;
}

// Only a itself is shortened: in the chain 7, 5, 3, 1 a search from 7 stores 1 at 7, while 5 keeps
// its parent 3.
int findRoot(IntArray& array, int a) {
    int root = a;
    // No chain without a cycle is longer than the elements that exist.
    const int64_t limit = int64_t(std::max(array.size(), 0)) + 2;
    for (int64_t steps = 0;; ++steps) {
        const int parent = array.get(root);
        if (parent == root) break;
        if (steps > limit) {
            naxAssert("parent chain without a cycle", "naxmm", ArrayBase::kLineParentCycle);
            break;
        }
        root = parent;
    }
    if (a >= 0) {
        array.ensure(a);
        array.set(a, root);
    }
    return root;
}

// Roots 3 and 8 give element 8 the parent 3. In an array that began as an identity this keeps each
// parent at or below its child, so no cycle can arise.
int unite(IntArray& array, int a, int b) {
    const int ra = findRoot(array, a);
    const int rb = findRoot(array, b);
    if (ra == rb) return ra;
    const int smaller = std::min(ra, rb);
    const int larger = std::max(ra, rb);
    if (larger >= 0) {
        array.ensure(larger);
        array.set(larger, smaller);
    }
    return smaller;
}

// Each span ends at a block boundary or at the size, so a missing block is passed in one step.
int NonZeroIter::seek(int from) const {
    const int size = array_->size();
    int i = std::max(from, 0);
    while (i < size) {
        int run = 0;
        const int* values = array_->readSpan(i, &run);
        if (values) {
            for (int k = 0; k < run; ++k)
                if (values[k] != 0) return i + k;
        }
        i += run;
    }
    return size;
}

int NonZeroIter::first() {
    return index_ = seek(0);
}

// At the end the index stays at the size, so further calls change nothing.
int NonZeroIter::next() {
    if (index_ < array_->size()) index_ = seek(index_ + 1);
    return index_;
}

}  // namespace NaxMM
