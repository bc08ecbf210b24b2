#pragma once
// The module-wide pool of the 4096-byte (1024-word) buffers of
// BlockBitVector. Worker threads create and drop block vectors, so every
// operation holds the block-pool mutex for its whole duration. The pool is
// a 1-based stack made on first use with room for its limit (512 buffers,
// 2 MB); buffers given back beyond the limit are freed. It lives until the
// process ends.

#include <cstdint>

#include "runtime/nax_mm_array.h"

class BlockBufferPool {
public:
    static constexpr int kWords = 1024;
    static constexpr int kDefaultLimit = 512;

    // A buffer whose first n words are all ones and the rest zero.
    static uint32_t* takeFilled(int n);
    // A buffer holding the first n words of source, the rest zero (a null
    // source gives a zero buffer).
    static uint32_t* takeCopy(const uint32_t* source, int n);
    // A buffer holding n words of a paged word store from firstWord on
    // (words beyond the store read as zero), the rest zero.
    static uint32_t* takeFromPaged(const NaxMM::Array<uint32_t, BitVectorSplitter>& store,
                                   int firstWord, int n);
    // Pools the buffer (frees it when the pool is at its limit) and nulls the
    // pointer; nothing for null.
    static void giveBack(uint32_t** buffer);
    // Frees pooled buffers until at most n remain and makes n the limit.
    static void setLimit(int n);

    // Buffers waiting in the pool, and the limit.
    static int pooled();
    static int limit();
};

// The block-pool mutex, made while the library loads.
class NaxMutex;
NaxMutex& lumBlockPoolMutex();
