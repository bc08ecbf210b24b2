#pragma once
// The module's scratch pools: algorithms take short-lived index stacks and
// bit vectors from them and give them back instead of freeing them. A
// returned stack comes back empty (count 0) with its capacity; a returned
// bit vector comes back without members. Every take and return holds the
// module pool mutex for its whole duration (the bit-vector pool's own mutex
// is taken inside it). The pools are made on first use; their spares are
// freed at process exit.

#include "runtime/iter_stack.h"

class BitVector;
class NaxMutex;
class PagedIntStack;
class ScratchBitVectorPool;

// The module pool mutex (recursive), made when the library loads.
NaxMutex& lumScratchPoolMutex();

// A spare bit vector (made on first use of the module's bit-vector pool),
// else a new one of length 10.
BitVector* lumTakeScratchBitVector();
// Into the pool, cleared (deleted when there is no pool); nulls the
// caller's pointer. A null pointer does nothing.
void lumReturnScratchBitVector(BitVector*& vector);
// The module's bit-vector pool, made on first use (for holders).
ScratchBitVectorPool& lumScratchBitVectorPool();

// A spare int stack, the last one returned first, else a new one of
// capacity 41.
IterStack<int>* lumTakeScratchIntStack();
// Count 0 and into the pool (freed when there is no pool); nulls the
// caller's pointer. A null pointer does nothing.
void lumReturnScratchIntStack(IterStack<int>*& stack);

// A spare paged stack, else a new one of 41 zero slots (pages of 4096).
PagedIntStack* lumTakeScratchPagedStack();
// The spare among the topmost 21 whose slot count is closest to n + 1 (an
// exact fit stops the search, ties go to the one nearest the top), taken
// out with the spares above it moving down; else a new stack of n + 1 slots.
PagedIntStack* lumTakeScratchPagedStackSized(int n);
// A sized take for the other's count, then a copy of its items.
PagedIntStack* lumTakeScratchPagedStackCopy(const PagedIntStack& stack);
// Count 0 and into the pool (freed when there is no pool); nulls the
// caller's pointer. A null pointer does nothing.
void lumReturnScratchPagedStack(PagedIntStack*& stack);
// Frees the paged-stack pool with all its spares.
void lumDropScratchPagedStacks();

// Spares waiting in each pool (0 while the pool does not exist).
int lumScratchIntStackSpares();
int lumScratchBitVectorSpares();
int lumScratchPagedStackSpares();
