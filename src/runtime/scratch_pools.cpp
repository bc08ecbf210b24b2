/*
 * Keeps three lazily made free lists, for bit vectors, int stacks and paged stacks, behind one
 * recursive mutex. A take goes through an accessor that creates the pool when its pointer is null,
 * then hands out a spare or allocates. A return only looks at the global pointer: with a pool the
 * object is emptied and kept, without one it is deleted, so a return never brings a pool back. The
 * first pool made registers an exit handler that deletes the pools with their spares; objects
 * still on loan stay with their takers.
 */
#include "runtime/scratch_pools.h"

#include <cstdlib>
#include <mutex>

#include "runtime/bit_vector.h"
#include "runtime/nax_mutex.h"
#include "runtime/paged_int_stack.h"
#include "runtime/scratch_bit_vector_pool.h"

namespace {

ScratchBitVectorPool* gBitVectors = nullptr;
IterStack<IterStack<int>*>* gIntStacks = nullptr;
IterStack<PagedIntStack*>* gPagedStacks = nullptr;
bool gTeardownRegistered = false;

constexpr int kNewStackItems = 40;  // capacity 41
constexpr int kPoolItems = 2;       // capacity 3
// Bounds the search of a sized take, however many spares the pool has gathered.
constexpr int kBestFitWindow = 21;

// Expects the module mutex to be held. The pool stores bare pointers, so the spares are deleted
// one by one before it.
void freeIntStacks() {
    if (!gIntStacks) return;
    for (int i = 1; i <= gIntStacks->count(); ++i)
        delete (*gIntStacks)[i];
    delete gIntStacks;
    gIntStacks = nullptr;
}

void freePagedStacks() {
    if (!gPagedStacks) return;
    for (int i = 1; i <= gPagedStacks->count(); ++i)
        delete (*gPagedStacks)[i];
    delete gPagedStacks;
    gPagedStacks = nullptr;
}

// The pointers are nulled as well, so that an object returned later during exit is deleted instead
// of being pushed into a freed pool.
void teardown() {
    std::lock_guard lock(lumScratchPoolMutex());
    delete gBitVectors;  // with its spares
    gBitVectors = nullptr;
    freeIntStacks();
    freePagedStacks();
}

// Called with the module mutex held, which guards the plain flag. The flag keeps a pool that is
// dropped and made again from registering the handler a second time.
void registerTeardown() {
    if (gTeardownRegistered) return;
    gTeardownRegistered = true;
    std::atexit(&teardown);
}

// The teardown is registered by this pool too, so that its spares are
// freed at exit even when no stack pool was ever made.
ScratchBitVectorPool& bitVectors() {
    if (!gBitVectors) {
        gBitVectors = new ScratchBitVectorPool;
        registerTeardown();
    }
    return *gBitVectors;
}

IterStack<IterStack<int>*>& intStacks() {
    if (!gIntStacks) {
        gIntStacks = new IterStack<IterStack<int>*>(kPoolItems);
        registerTeardown();
    }
    return *gIntStacks;
}

IterStack<PagedIntStack*>& pagedStacks() {
    if (!gPagedStacks) {
        gPagedStacks = new IterStack<PagedIntStack*>(kPoolItems);
        registerTeardown();
    }
    return *gPagedStacks;
}

}  // namespace

// The accessors run with this mutex held, so it is built before the teardown is registered. It is
// therefore destroyed after the teardown has run, and the lock taken there is still valid.
NaxMutex& lumScratchPoolMutex() {
    static NaxMutex mutex;
    return mutex;
}

// Made while the library loads, ahead of any take.
[[maybe_unused]] static NaxMutex& gPoolMutexAtLoad = lumScratchPoolMutex();

BitVector* lumTakeScratchBitVector() {
    std::lock_guard lock(lumScratchPoolMutex());
    return bitVectors().take();
}

void lumReturnScratchBitVector(BitVector*& vector) {
    if (!vector) return;
    std::lock_guard lock(lumScratchPoolMutex());
    if (gBitVectors)
        gBitVectors->put(vector);
    else
        delete vector;
    // put has already nulled the pointer on its path; this covers the delete.
    vector = nullptr;
}

ScratchBitVectorPool& lumScratchBitVectorPool() {
    std::lock_guard lock(lumScratchPoolMutex());
    return bitVectors();
}

IterStack<int>* lumTakeScratchIntStack() {
    std::lock_guard lock(lumScratchPoolMutex());
    IterStack<IterStack<int>*>& pool = intStacks();
    if (!pool.isEmpty()) return pool.pop();
    return new IterStack<int>(kNewStackItems);
}

void lumReturnScratchIntStack(IterStack<int>*& stack) {
    if (!stack) return;
    std::lock_guard lock(lumScratchPoolMutex());
    if (gIntStacks) {
        // Emptied here because a take hands out the popped stack as it is.
        stack->clear();
        gIntStacks->push(stack);
    } else {
        delete stack;
    }
    stack = nullptr;
}

PagedIntStack* lumTakeScratchPagedStack() {
    std::lock_guard lock(lumScratchPoolMutex());
    IterStack<PagedIntStack*>& pool = pagedStacks();
    if (!pool.isEmpty()) return pool.pop();
    return new PagedIntStack(kNewStackItems, PagedIntStack::kDefaultShift, true);
}

PagedIntStack* lumTakeScratchPagedStackSized(int n) {
    std::lock_guard lock(lumScratchPoolMutex());
    IterStack<PagedIntStack*>& pool = pagedStacks();
    // Computed in 64 bits, since n + 1 would overflow an int for the largest n.
    const long long wanted = static_cast<long long>(n) + 1;
    const int top = pool.count();
    // With 30 spares the search runs from 30 down to 10, which is 21 items; with 21 or fewer it
    // covers them all.
    const int lowest = top > kBestFitWindow ? top - kBestFitWindow + 1 : 1;
    int best = 0;
    long long bestDistance = 0;
    for (int i = top; i >= lowest; --i) {
        const long long distance = std::llabs(pool[i]->slotCount() - wanted);
        // The strict comparison keeps the higher spare on a tie. For n = 99 wanted is 100, so
        // spares of 90 and 110 slots are both 10 away and the one nearer the top is taken.
        if (best == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    if (best > 0) {
        PagedIntStack* chosen = pool[best];
        pool.removeAt(best);
        return chosen;
    }
    return new PagedIntStack(n, PagedIntStack::kDefaultShift, true);
}

PagedIntStack* lumTakeScratchPagedStackCopy(const PagedIntStack& stack) {
    std::lock_guard lock(lumScratchPoolMutex());
    // Locks the module mutex again on the same thread, which works only because that mutex is
    // recursive.
    PagedIntStack* copy = lumTakeScratchPagedStackSized(stack.count());
    copy->assign(stack);
    return copy;
}

void lumReturnScratchPagedStack(PagedIntStack*& stack) {
    if (!stack) return;
    std::lock_guard lock(lumScratchPoolMutex());
    if (gPagedStacks) {
        stack->clear();
        gPagedStacks->push(stack);
    } else {
        delete stack;
    }
    stack = nullptr;
}

// Stacks on loan are untouched. One returned before the next paged take is deleted, because the
// pool pointer is null until then.
void lumDropScratchPagedStacks() {
    std::lock_guard lock(lumScratchPoolMutex());
    freePagedStacks();
}

int lumScratchIntStackSpares() {
    std::lock_guard lock(lumScratchPoolMutex());
    return gIntStacks ? gIntStacks->count() : 0;
}

int lumScratchBitVectorSpares() {
    std::lock_guard lock(lumScratchPoolMutex());
    return gBitVectors ? gBitVectors->count() : 0;
}

int lumScratchPagedStackSpares() {
    std::lock_guard lock(lumScratchPoolMutex());
    return gPagedStacks ? gPagedStacks->count() : 0;
}
