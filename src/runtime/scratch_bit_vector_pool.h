#pragma once
// ScratchBitVectorPool: spare bit vectors that algorithms take and give
// back instead of creating and deleting them. A vector given back is
// cleared first, so a taken one never has members. Every operation holds
// the pool's own mutex while it touches the spares; moving the spares of
// one pool into another holds both mutexes, taken together so that two
// pools moved into each other at once cannot deadlock.
//
// ScratchBitVectorHolder takes vectors from a pool for one scope and gives
// every one back (cleared) when it ends.

#include <iosfwd>

#include "runtime/iter_stack.h"
#include "runtime/nax_mutex.h"

class BitVector;

class ScratchBitVectorPool {
public:
    // Room for 8 spares to begin with.
    ScratchBitVectorPool();
    ScratchBitVectorPool(const ScratchBitVectorPool&) = delete;
    ScratchBitVectorPool& operator=(const ScratchBitVectorPool&) = delete;
    // Deletes every spare.
    ~ScratchBitVectorPool();

    // A spare, else a new vector of length 10.
    BitVector* take();
    // A spare reshaped to n when its lastIndex is below n or above 2 n,
    // else a new vector of length n.
    BitVector* takeSized(int n);
    // A spare (reshaped to v's lastIndex when its own is above twice that)
    // assigned v, else a new copy of v.
    BitVector* takeCopy(const BitVector& v);
    // take, then every listed index (items 1..count) set.
    BitVector* takeWithMembers(const IterStack<int>& list);
    // Clears the vector, keeps it as a spare and nulls the caller's
    // pointer; nothing for null.
    void put(BitVector*& vector);
    // Deletes spares until n remain; the spare stack shrinks to
    // max(n, 8) + 1 items.
    void trim(int n);
    int count();
    int capacity();
    void deleteAll();
    // Moves every spare of other here (clearing any whose cached count is
    // not 0); false when other is this pool.
    bool moveAll(ScratchBitVectorPool& other);

private:
    // A spare under the mutex, or null.
    BitVector* popSpare();

    IterStack<BitVector*> spares_;
    NaxMutex mutex_;
};

class ScratchBitVectorHolder {
public:
    explicit ScratchBitVectorHolder(ScratchBitVectorPool& pool) : pool_(&pool), held_(10) {}
    ScratchBitVectorHolder(const ScratchBitVectorHolder&) = delete;
    ScratchBitVectorHolder& operator=(const ScratchBitVectorHolder&) = delete;
    // Clears every vector held and puts it back into the pool.
    ~ScratchBitVectorHolder();

    BitVector* take();
    BitVector* takeSized(int n);
    BitVector* takeCopy(const BitVector& v);

    int count() const { return held_.count(); }
    // Vector i (1-based), null outside 1..count.
    BitVector* at(int i) const { return i >= 1 && i <= held_.count() ? held_[i] : nullptr; }

private:
    BitVector* hold(BitVector* vector);

    ScratchBitVectorPool* pool_;
    IterStack<BitVector*> held_;
};

// The text form of every vector the holder holds (for a holder of one
// vector, that vector's text form).
std::ostream& operator<<(std::ostream& out, const ScratchBitVectorHolder& holder);
