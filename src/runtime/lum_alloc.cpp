#include "runtime/lum_alloc.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/host_hook.h"

namespace {

// Byte size of count elements, or -1 when either is negative or the size does
// not fit the address space.
long long byteSize(int elemSize, int count) {
    if (elemSize < 0 || count < 0) return -1;
    return static_cast<long long>(elemSize) * static_cast<long long>(count);
}

[[noreturn]] void failAllocation(long long bytes) {
    std::fprintf(stderr, "cloudops: out of memory allocating %lld bytes\n", bytes);
    std::exit(-1);
}

}  // namespace

int lumMalloc(void** buffer, int elemSize, int count) {
    const long long bytes = byteSize(elemSize, count);
    if (bytes < 0) failAllocation(bytes);
    *buffer = std::malloc(static_cast<size_t>(bytes));
    if (*buffer || bytes == 0) return count;
    failAllocation(bytes);
}

int lumRealloc(void** buffer, int elemSize, int curSize, int minNewSize, int maxNewSize) {
    if (curSize == minNewSize) return curSize;
    if ((!*buffer || curSize == 0) && minNewSize > 0) {
        std::free(*buffer);
        *buffer = nullptr;
        const int count = lumMalloc(buffer, elemSize, minNewSize);
        const long long bytes = byteSize(elemSize, count);
        if (bytes > 0) std::memset(*buffer, 0, static_cast<size_t>(bytes));
        return count;
    }
    if (maxNewSize == -1) maxNewSize = minNewSize;
    if (maxNewSize < minNewSize) naxAssert("maxNewSize >= minNewSize", "lumrealloc", 397);

    if (maxNewSize < curSize) {
        if (maxNewSize <= 0) {
            std::free(*buffer);
            *buffer = nullptr;
            return 0;
        }
        // A shrinking reallocation that fails keeps the old, larger block.
        if (void* smaller = std::realloc(*buffer, static_cast<size_t>(byteSize(elemSize, maxNewSize))))
            *buffer = smaller;
        return maxNewSize;
    }
    if (minNewSize <= curSize) return curSize;

    const long long oldBytes = byteSize(elemSize, curSize);
    const long long newBytes = byteSize(elemSize, maxNewSize);
    if (oldBytes < 0 || newBytes < 0) failAllocation(newBytes);
    void* grown = std::realloc(*buffer, static_cast<size_t>(newBytes));
    if (!grown && newBytes != 0) failAllocation(newBytes);
    *buffer = grown;
    std::memset(static_cast<char*>(grown) + oldBytes, 0, static_cast<size_t>(newBytes - oldBytes));
    return maxNewSize;
}

int lumFree(void* buffer) {
    std::free(buffer);
    return 1;
}

int lumDoubleCapacity(int current, int needed) {
    if (current >= needed) return current;
    long long capacity = current > 1 ? current : 1;
    while (capacity < needed) capacity *= 2;
    return capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
}
