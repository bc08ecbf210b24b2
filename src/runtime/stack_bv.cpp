/*
 * Implements an insertion-ordered set as a bit vector that decides membership plus a stack of
 * indices that records the order. Adding sets the bit and pushes; clearing one index touches the
 * bit alone, so readers of the stack test each entry against the bits. pop, top and compact throw
 * out the stale entries they meet, while iteration skips them and leaves them in place. Code that
 * changes bits() or stack() directly must keep every member on the stack, because clearAll and
 * compact find the members through it.
 */
#include "runtime/stack_bv.h"

#include <algorithm>
#include <cstdint>

#include "frame/host_hook.h"
#include "runtime/block_bit_vector.h"

namespace {

constexpr int kInitialBits = 1024;
constexpr int kInitialEntries = 16;  // capacity 17
// Source-line numbers the consistency checks of compact report with.
constexpr int kLineStackShort = 144;
constexpr int kLineStackCount = 159;

}  // namespace

StackBV::StackBV() : bits_(new BlockBitVector(kInitialBits)), stack_(kInitialEntries) {}

StackBV::StackBV(const StackBV& other)
    : bits_(new BlockBitVector(*other.bits_)), stack_(other.stack_) {}

StackBV& StackBV::operator=(const StackBV& other) {
    if (this != &other) {
        *bits_ = *other.bits_;
        stack_.assign(other.stack_);
    }
    return *this;
}

StackBV::~StackBV() {
    delete bits_;
}

StackBVTag::~StackBVTag() = default;

bool StackBV::isSet(int i) const {
    return bits_->isSet(i);
}

bool StackBV::set(int i) {
    if (i < 0) return false;
    if (!bits_->testAndSet(i)) stack_.push(i);
    return true;
}

bool StackBV::clear(int i) {
    return bits_->clear(i);
}

int StackBV::size() const {
    return bits_->getNumSet();
}

void StackBV::clearAll() {
    const int64_t s = stack_.count();
    const int last = bits_->lastSet();
    const int64_t highestBlock = last < 0 ? 0 : last >> BlockBitVector::kShift;
    // Compares the entries to pop with the bits up to the highest block in use. If a block has
    // 1024 bits and the highest member lies in block 2, three blocks span 3072 bits, so 768 or
    // more entries lead to the whole-block clear. Stale entries count too, since each would cost a
    // pop.
    if (4 * s >= int64_t(BlockBitVector::kBlockBits) * (highestBlock + 1)) {
        stack_.clear();
        bits_->clearAll();
        return;
    }
    while (!stack_.isEmpty())
        bits_->clear(stack_.pop());
}

// After set(5), set(7), clear(5), set(5) the stack is 5 7 5. The first pop gives 5 and clears its
// bit, the second gives 7, and the third drops the leftover 5 and gives -1.
int StackBV::pop() {
    while (!stack_.isEmpty()) {
        const int v = stack_.pop();
        if (bits_->clear(v)) return v;
    }
    return -1;
}

int StackBV::top() {
    while (!stack_.isEmpty()) {
        const int v = stack_[stack_.count()];
        if (bits_->isSet(v)) return v;
        stack_.drop(1);
    }
    return -1;
}

// Stale entries of other are skipped and a repeated index is pushed once, so this set ends up with
// a compact stack.
void StackBV::assign(const StackBV& other) {
    if (this == &other) return;
    clearAll();
    for (int i = 1; i <= other.stack_.count(); ++i) {
        const int v = other.stack_[i];
        if (other.bits_->isSet(v)) set(v);
    }
}

void StackBV::unite(const StackBV& other) {
    compact();
    if (this == &other) return;
    for (int i = 1; i <= other.stack_.count(); ++i) {
        const int v = other.stack_[i];
        if (other.bits_->isSet(v)) set(v);
    }
}

void StackBV::compact() {
    const int t = bits_->getNumSet();
    const int s = stack_.count();
    // Every member is on the stack at least once, so equal counts mean that no entry is stale or
    // repeated.
    if (s == t) return;
    if (s < t) naxAssert("ssize > tsize", "stackbv", kLineStackShort);
    // A kept entry's bit is cleared, so that a later repetition of the same
    // index counts as stale; the bits are set again at the end.
    int kept = 0;
    for (int i = 1; i <= s; ++i) {
        const int v = stack_[i];
        // kept never passes i, so the stack is packed in place. The first of several repetitions
        // survives: 5 7 5 becomes 5 7, after which top gives 7 and no longer 5.
        if (bits_->clear(v)) stack_[++kept] = v;
    }
    stack_.setCount(std::max(kept, 0));
    if (kept != t) naxAssert("s_.size()==tsize", "stackbv", kLineStackCount);
    for (int i = 1; i <= kept; ++i)
        bits_->set(stack_[i]);
}

// Compacting first keeps a stale entry from becoming a member under its new index. Two indices
// with the same target leave a repeated entry over a single bit.
void StackBV::remap(const NaxMM::IntArray& map) {
    compact();
    bits_->clearAll();
    const int size = map.size();
    for (int i = 1; i <= stack_.count(); ++i) {
        const int v = stack_[i];
        const int target = v >= 0 && v < size ? map.get(v) : 0;
        stack_[i] = target;
        bits_->set(target);
    }
}

// ---- iteration --------------------------------------------------------------

StackBVIter::StackBVIter(const StackBV* set)
    : set_(set), position_(set ? set->stack().count() + 1 : 1) {}

void StackBVIter::skipStale() {
    if (!set_) return;
    const IterStack<int>& stack = set_->stack();
    while (position_ <= stack.count() && !set_->isSet(stack[position_]))
        ++position_;
}

// The constructor leaves the position past the end, so this call has to come before the first item
// is read.
void StackBVIter::first() {
    position_ = 1;
    skipStale();
}

void StackBVIter::next() {
    ++position_;
    skipStale();
}

bool StackBVIter::isDone() const {
    return !set_ || set_->stack().count() < position_;
}

int StackBVIter::current() const {
    return set_ ? set_->stack().item(position_) : -1;
}
