#pragma once
// Allocation of every growable buffer of the module. Failure is never handed
// back to the caller: memory that cannot be had ends the process.

#include <cstddef>

// Allocates count elements of elemSize bytes into *buffer (not zeroed);
// answers the count.
int lumMalloc(void** buffer, int elemSize, int count);

// Resizes *buffer from curSize to between minNewSize and maxNewSize elements
// (maxNewSize -1 means minNewSize), keeping the first curSize elements and
// zero-filling the ones added; answers the new count.
int lumRealloc(void** buffer, int elemSize, int curSize, int minNewSize, int maxNewSize);

// Frees a buffer of lumMalloc/lumRealloc; answers 1.
int lumFree(void* buffer);

// Doubles from max(current, 1) until at least `needed`; `current` when it is already enough.
int lumDoubleCapacity(int current, int needed);

// Typed forms.
template <class T>
int lumMallocT(T*& buffer, int count) {
    void* raw = nullptr;
    const int result = lumMalloc(&raw, static_cast<int>(sizeof(T)), count);
    buffer = static_cast<T*>(raw);
    return result;
}

template <class T>
int lumReallocT(T*& buffer, int curSize, int minNewSize, int maxNewSize) {
    void* raw = buffer;
    const int result = lumRealloc(&raw, static_cast<int>(sizeof(T)), curSize, minNewSize, maxNewSize);
    buffer = static_cast<T*>(raw);
    return result;
}
