#pragma once
// Buffers of the module's allocator holding 1, 2, 3, ...: what a reallocation
// keeps and what it clears.

#include "runtime/lum_alloc.h"

// A new buffer of `count` ints holding 1..count.
inline int* numbered(int count) {
    int* buffer = nullptr;
    lumMallocT(buffer, count);
    for (int i = 0; i < count; ++i)
        buffer[i] = i + 1;
    return buffer;
}

// Whether the first `count` ints still hold 1..count.
inline bool keeps(const int* buffer, int count) {
    for (int i = 0; i < count; ++i)
        if (buffer[i] != i + 1) return false;
    return true;
}

// Whether the ints from..to-1 are zero.
inline bool zeroFrom(const int* buffer, int from, int to) {
    for (int i = from; i < to; ++i)
        if (buffer[i] != 0) return false;
    return true;
}
