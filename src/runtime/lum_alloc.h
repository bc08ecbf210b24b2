#pragma once
// Allocation of every growable buffer of the module. Failure is never handed
// back to the caller: when the heap cannot give the bytes, the host's memory
// manager is asked to release memory, a growing reallocation accepts a
// smaller size down to the caller's minimum, and as a last resort the
// buffer's contents move to a temporary file while the buffer is replaced.
// When all of that fails memory.log is written, the out-of-memory message is
// shown once and the command ends (OutOfMemoryEnd, see out_of_memory.h).

#include <atomic>
#include <cstddef>

// When set, lumMalloc and lumRealloc print one trace line per call to the
// standard output. False at load; nothing in the module sets it.
extern std::atomic<bool> lumAllocTrace;

// Allocates count elements of elemSize bytes into *buffer (not zeroed);
// answers the count. A negative size or count is an allocation failure.
int lumMalloc(void** buffer, int elemSize, int count);

// Resizes *buffer from curSize to between minNewSize and maxNewSize elements
// (maxNewSize -1 means minNewSize), keeping the first curSize elements and
// zero-filling the ones added; answers the new count.
int lumRealloc(void** buffer, int elemSize, int curSize, int minNewSize, int maxNewSize);

// Frees a buffer of lumMalloc/lumRealloc; answers 1.
int lumFree(void* buffer);

// Doubles from max(current, 1) until at least `needed` (capped at INT_MAX);
// `current` when it is already enough.
int lumDoubleCapacity(int current, int needed);

// Grows *capacity until its byte size is above needed x elemSize: doubling
// below 4 MB, then by a half below 32 MB, a quarter below 256 MB and an
// eighth above (capped at INT_MAX elements). A capacity already above
// `needed` is kept. Answers true.
bool lumGrowCapacity(int needed, int* capacity, int elemSize);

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
    const int result =
        lumRealloc(&raw, static_cast<int>(sizeof(T)), curSize, minNewSize, maxNewSize);
    buffer = static_cast<T*>(raw);
    return result;
}
