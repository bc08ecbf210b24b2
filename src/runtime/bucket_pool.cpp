#include "runtime/bucket_pool.h"

#include <cstddef>

#include "runtime/lum_alloc.h"

// The block layout: a header of one pointer (16 bytes, keeping the caller's
// bytes aligned for any type) holding the allocator that frees the block,
// then the caller's bytes.

namespace {

constexpr int kHeaderBytes = 16;

struct BlockAllocator {
    void (*freeBlock)(void* start);
};

void freeWithHeap(void* start) { lumFree(start); }

const BlockAllocator kHeapAllocator{freeWithHeap};

void* headerOf(void* block) { return static_cast<char*>(block) - kHeaderBytes; }

}  // namespace

void* lumPoolAlloc(int size, int* actual) {
    if (size < 0) size = 0;
    void* start = nullptr;
    lumMalloc(&start, 1, size + kHeaderBytes);
    *static_cast<const BlockAllocator**>(start) = &kHeapAllocator;
    if (actual) *actual = size;
    return static_cast<char*>(start) + kHeaderBytes;
}

void lumPoolFree(int size, void** block) {
    if (size == 0 || !block || !*block) return;
    void* start = headerOf(*block);
    (*static_cast<const BlockAllocator**>(start))->freeBlock(start);
    *block = nullptr;
}
