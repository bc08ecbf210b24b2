/*
 * Recycles bit vectors through a mutex-guarded stack of spares, so that short-lived ones need not
 * be allocated each time. Vectors are cleared on their way back in put, which is why take can hand
 * out a spare as it is. The holder records what it took from a pool and puts it all back when
 * destroyed, so the pool must outlive it.
 */
#include "runtime/scratch_bit_vector_pool.h"

#include <algorithm>
#include <mutex>
#include <ostream>

#include "runtime/bit_vector.h"

namespace {

constexpr int kSpareItems = 8;  // capacity 9
constexpr int kNewLength = 10;

}  // namespace

ScratchBitVectorPool::ScratchBitVectorPool() : spares_(kSpareItems) {}

// Deletes the spares only; vectors still out are not tracked here.
ScratchBitVectorPool::~ScratchBitVectorPool() {
    deleteAll();
}

BitVector* ScratchBitVectorPool::popSpare() {
    // The lock covers just the pop, so callers allocate, resize and copy outside it.
    std::lock_guard lock(mutex_);
    while (!spares_.isEmpty())
        if (BitVector* spare = spares_.pop()) return spare;
    return nullptr;
}

BitVector* ScratchBitVectorPool::take() {
    if (BitVector* spare = popSpare()) return spare;
    return new BitVector(kNewLength);
}

BitVector* ScratchBitVectorPool::takeSized(int n) {
    BitVector* spare = popSpare();
    if (!spare) return new BitVector(n);
    // Asked for 100, a spare with last index 150 is kept as it is, while 80 or 250 is resized. The
    // product is 64-bit because 2 * n can exceed an int.
    if (spare->lastIndex() < n || int64_t(spare->lastIndex()) > 2 * int64_t(n)) spare->resize(n);
    return spare;
}

BitVector* ScratchBitVectorPool::takeCopy(const BitVector& v) {
    BitVector* spare = popSpare();
    if (!spare) return new BitVector(v);
    if (int64_t(spare->lastIndex()) > 2 * int64_t(v.lastIndex())) spare->resize(v.lastIndex());
    *spare = v;
    return spare;
}

BitVector* ScratchBitVectorPool::takeWithMembers(const IterStack<int>& list) {
    BitVector* vector = take();
    for (int i = 1; i <= list.count(); ++i)
        vector->set(list[i]);
    return vector;
}

void ScratchBitVectorPool::put(BitVector*& vector) {
    if (!vector) return;
    // Cleared before locking, while the caller still owns the vector, to keep the lock short.
    vector->clearAll();
    std::lock_guard lock(mutex_);
    spares_.push(vector);
    // Nulling the caller's pointer makes a second put through it do nothing.
    vector = nullptr;
}

void ScratchBitVectorPool::trim(int n) {
    n = std::max(n, 0);
    std::lock_guard lock(mutex_);
    while (spares_.count() > n)
        delete spares_.pop();
    // The room asked for does not drop below the initial 9: n = 3 gives 9, n = 20 gives 21.
    spares_.reserve(std::max(n, kSpareItems) + 1);
}

int ScratchBitVectorPool::count() {
    std::lock_guard lock(mutex_);
    return spares_.count();
}

int ScratchBitVectorPool::capacity() {
    std::lock_guard lock(mutex_);
    return spares_.capacity();
}

void ScratchBitVectorPool::deleteAll() {
    std::lock_guard lock(mutex_);
    while (!spares_.isEmpty())
        delete spares_.pop();
}

bool ScratchBitVectorPool::moveAll(ScratchBitVectorPool& other) {
    if (&other == this) return false;
    // Both at once, in an order the library chooses, so that two pools
    // moved into each other from two threads cannot deadlock.
    std::scoped_lock lock(mutex_, other.mutex_);
    while (!other.spares_.isEmpty()) {
        BitVector* spare = other.spares_.pop();
        if (!spare) continue;
        if (spare->cachedNumSet() != 0) spare->clearAll();
        spares_.push(spare);
    }
    return true;
}

// ---- the holder --------------------------------------------------------------

ScratchBitVectorHolder::~ScratchBitVectorHolder() {
    for (int i = held_.count(); i >= 1; --i) {
        BitVector* vector = held_[i];
        pool_->put(vector);  // cleared there
    }
    held_.clear();
}

// The holder's destructor puts the vector back, so whoever receives it must neither delete it nor
// put it back.
BitVector* ScratchBitVectorHolder::hold(BitVector* vector) {
    held_.push(vector);
    return vector;
}

BitVector* ScratchBitVectorHolder::take() {
    return hold(pool_->take());
}

BitVector* ScratchBitVectorHolder::takeSized(int n) {
    return hold(pool_->takeSized(n));
}

BitVector* ScratchBitVectorHolder::takeCopy(const BitVector& v) {
    return hold(pool_->takeCopy(v));
}

std::ostream& operator<<(std::ostream& out, const ScratchBitVectorHolder& holder) {
    for (int i = 1; i <= holder.count(); ++i)
        if (const BitVector* vector = holder.at(i)) vector->print(out);
    return out;
}
