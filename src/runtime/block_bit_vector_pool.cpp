/*
 * Recycles fixed-size word buffers through one stack guarded by one mutex. The take functions pop
 * a buffer or allocate one, then write its full length, since a recycled buffer still holds its
 * last user's words. The caller owns the buffer until giveBack stacks or frees it. The helpers
 * that touch the stack do no locking, so the mutex must be held before they are called.
 */
#include "runtime/block_bit_vector_pool.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "runtime/iter_stack.h"
#include "runtime/lum_alloc.h"
#include "runtime/nax_mutex.h"

namespace {

IterStack<uint32_t*>* gPool = nullptr;
int gLimit = BlockBufferPool::kDefaultLimit;

IterStack<uint32_t*>& pool() {
    if (!gPool) gPool = new IterStack<uint32_t*>(gLimit);
    return *gPool;
}

// A pooled buffer, or a new one; contents undefined. Under the mutex.
uint32_t* popOrAllocate() {
    IterStack<uint32_t*>& stack = pool();
    while (!stack.isEmpty())
        if (uint32_t* buffer = stack.pop()) return buffer;
    uint32_t* buffer = nullptr;
    lumMallocT(buffer, BlockBufferPool::kWords);
    return buffer;
}

int clampWords(int n) {
    return std::clamp(n, 0, BlockBufferPool::kWords);
}

}  // namespace

NaxMutex& lumBlockPoolMutex() {
    static NaxMutex mutex;
    return mutex;
}

// Made while the library loads, ahead of any worker thread.
[[maybe_unused]] static NaxMutex& gBlockPoolMutexAtLoad = lumBlockPoolMutex();

uint32_t* BlockBufferPool::takeFilled(int n) {
    n = clampWords(n);
    std::lock_guard lock(lumBlockPoolMutex());
    uint32_t* buffer = popOrAllocate();
    // n = 3 sets words 0 to 2 to 0xffffffff and clears 3 to 1023; the clamp keeps both lengths
    // from going negative.
    std::memset(buffer, 0xff, size_t(n) * 4);
    std::memset(buffer + n, 0, size_t(kWords - n) * 4);
    return buffer;
}

uint32_t* BlockBufferPool::takeCopy(const uint32_t* source, int n) {
    n = source ? clampWords(n) : 0;
    std::lock_guard lock(lumBlockPoolMutex());
    uint32_t* buffer = popOrAllocate();
    if (n > 0) std::memcpy(buffer, source, size_t(n) * 4);
    std::memset(buffer + n, 0, size_t(kWords - n) * 4);
    return buffer;
}

uint32_t* BlockBufferPool::takeFromPaged(const NaxMM::Array<uint32_t, BitVectorSplitter>& store,
                                         int firstWord, int n) {
    n = clampWords(n);
    std::lock_guard lock(lumBlockPoolMutex());
    uint32_t* buffer = popOrAllocate();
    // Cleared up front because the loop may leave gaps: a null span is skipped and a run of 0 ends
    // the copy early.
    std::memset(buffer, 0, size_t(kWords) * 4);
    for (int k = 0; k < n;) {
        int run = 0;
        const uint32_t* words = store.readSpan(firstWord + k, &run);
        if (run <= 0) break;  // beyond the store: zeros
        // A span may reach past the request: with n = 10, k = 8 and a run of 50, only 2 words are
        // copied.
        run = std::min(run, n - k);
        if (words) std::memcpy(buffer + k, words, size_t(run) * 4);
        k += run;
    }
    return buffer;
}

void BlockBufferPool::giveBack(uint32_t** buffer) {
    if (!buffer || !*buffer) return;
    std::lock_guard lock(lumBlockPoolMutex());
    IterStack<uint32_t*>& stack = pool();
    if (stack.count() < gLimit)
        stack.push(*buffer);
    else
        lumFree(*buffer);
    *buffer = nullptr;
}

void BlockBufferPool::setLimit(int n) {
    n = std::max(n, 0);
    std::lock_guard lock(lumBlockPoolMutex());
    if (!gPool) {
        // Set before pool() so that the new stack gets room for n.
        gLimit = n;
        pool();
        return;
    }
    // Only waiting buffers count: 5 pooled with n = 2 frees 3. Buffers still out meet the new
    // limit in giveBack.
    while (gPool->count() > n)
        lumFree(gPool->pop());
    gLimit = n;
}

int BlockBufferPool::pooled() {
    std::lock_guard lock(lumBlockPoolMutex());
    return gPool ? gPool->count() : 0;
}

int BlockBufferPool::limit() {
    std::lock_guard lock(lumBlockPoolMutex());
    return gLimit;
}
