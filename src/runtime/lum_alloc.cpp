#include "runtime/lum_alloc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/host_hook.h"
#include "frame/lum_wstring.h"
#include "host_api/inax_mmanager.h"
#include "runtime/alloc_seam.h"
#include "runtime/nax_mm_manager.h"
#include "runtime/out_of_memory.h"

std::atomic<bool> lumAllocTrace{false};

// ---- seam -----------------------------------------------------------------

namespace {

void* standardMalloc(size_t bytes) {
    return std::malloc(bytes);
}
void* standardRealloc(void* block, size_t bytes) {
    return std::realloc(block, bytes);
}
std::atomic<bool> gEndUnderWay{false};

void standardExit(int code, bool immediate) {
    if (immediate) std::_Exit(code);
    // The report is out. The command unwinds to the host's frame, which ends
    // the program: its threads are joined and its temporary files removed
    // on the way, which ending the process here would not do.
    gEndUnderWay.store(true);
    throw OutOfMemoryEnd();
}

std::atomic<alloc_seam::MallocFn> gMalloc{&standardMalloc};
std::atomic<alloc_seam::ReallocFn> gRealloc{&standardRealloc};
std::atomic<alloc_seam::ExitFn> gExit{&standardExit};

}  // namespace

namespace alloc_seam {

void setMalloc(MallocFn fn) {
    gMalloc.store(fn ? fn : &standardMalloc);
}
void setRealloc(ReallocFn fn) {
    gRealloc.store(fn ? fn : &standardRealloc);
}
void setExit(ExitFn fn) {
    gExit.store(fn ? fn : &standardExit);
}

void restore() {
    setMalloc(nullptr);
    setRealloc(nullptr);
    setExit(nullptr);
    gEndUnderWay.store(false);
}

void* heapMalloc(size_t bytes) {
    return gMalloc.load(std::memory_order_relaxed)(bytes);
}

void* heapRealloc(void* block, size_t bytes) {
    return gRealloc.load(std::memory_order_relaxed)(block, bytes);
}

void endProcess(int code, bool immediate) {
    gExit.load()(code, immediate);
}

bool endUnderWay() {
    return gEndUnderWay.load();
}

}  // namespace alloc_seam

// ---- allocation -----------------------------------------------------------

namespace {

using alloc_seam::heapMalloc;
using alloc_seam::heapRealloc;

// Byte size of count elements; both are checked non-negative by the callers,
// so the product of two ints always fits.
size_t byteSize(int elemSize, int count) {
    return static_cast<size_t>(elemSize) * static_cast<size_t>(count);
}

// Releases an allocation may ask for beyond the units the manager holds.
constexpr int kLeastReleases = 8;

// malloc, asking the memory manager to release memory while it fails and the
// manager still has something to give: at most as many times as it held
// units when the allocation first failed, and a few more (a manager whose
// blocks are loaded again as fast as they go cannot keep it trying).
void* mallocWithRelease(size_t bytes) {
    void* block = heapMalloc(bytes);
    if (block || bytes == 0) return block;
    NaxMM::INaxMManager* manager = NaxMM::manager();
    if (!manager) return nullptr;
    for (int left = std::max(manager->coreInUse_, 0) + kLeastReleases; left > 0; --left) {
        if (!manager->releaseMemory()) break;
        if ((block = heapMalloc(bytes))) return block;
    }
    return nullptr;
}

// Stores the grown block and zero-fills its new tail; answers the count.
int finishGrowth(void** buffer, void* grown, size_t oldBytes, size_t newBytes, int count) {
    *buffer = grown;
    if (grown && newBytes > oldBytes)
        std::memset(static_cast<char*>(grown) + oldBytes, 0, newBytes - oldBytes);
    return count;
}

bool writeAll(int fd, const void* data, size_t bytes) {
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t bytes) {
    char* p = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::read(fd, p, bytes);
        if (n <= 0) return false;  // an error or a short file
        p += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

// The last resort of a growing reallocation: the old bytes go to a temporary
// file, the buffer is freed, a buffer of `count` elements is allocated and
// the old bytes are read back. Answers the count, or 0 when a test has
// replaced the process end.
int spillAndReallocate(void** buffer, size_t oldBytes, size_t newBytes, int count) {
    LumWString name;
    if (!lumMakeSpillFileName(name)) {
        if (!lumLogAndReport(newBytes, -4)) return 0;
        std::free(*buffer);
        *buffer = nullptr;
        return 0;
    }
    const int fd = lumOpenSpillFile(name);
    if (fd < 0) {
        lumLogAndReport(newBytes, -1);
        return 0;
    }
    if (!writeAll(fd, *buffer, oldBytes)) {
        ::close(fd);
        lumLogAndReport(newBytes, -2);
        return 0;
    }
    std::free(*buffer);
    *buffer = nullptr;
    void* fresh = mallocWithRelease(newBytes);
    if (!fresh) {
        ::close(fd);
        lumLogAndReport(newBytes, -4);
        return 0;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0 || !readAll(fd, fresh, oldBytes)) {
        ::close(fd);
        std::free(fresh);
        lumLogAndReport(newBytes, -3);
        return 0;
    }
    ::close(fd);
    return finishGrowth(buffer, fresh, oldBytes, newBytes, count);
}

}  // namespace

int lumMalloc(void** buffer, int elemSize, int count) {
    if (elemSize < 0 || count < 0) {
        if (lumAllocTrace) std::printf("lumMalloc: %d : %d : -1\n", elemSize, count);
        *buffer = nullptr;
        return lumFailAllocation(0);
    }
    const size_t bytes = byteSize(elemSize, count);
    if (lumAllocTrace) std::printf("lumMalloc: %d : %d : %zu\n", elemSize, count, bytes);
    *buffer = mallocWithRelease(bytes);
    if (*buffer || bytes == 0) return count;
    return lumFailAllocation(bytes);
}

int lumRealloc(void** buffer, int elemSize, int curSize, int minNewSize, int maxNewSize) {
    if (curSize == minNewSize) return curSize;
    if ((!*buffer || curSize == 0) && minNewSize > 0) {
        // Nothing to keep: a present buffer is replaced by a fresh, zeroed one.
        if (*buffer) {
            std::free(*buffer);
            *buffer = nullptr;
        }
        const int count = lumMalloc(buffer, elemSize, minNewSize);
        if (*buffer && count > 0) std::memset(*buffer, 0, byteSize(elemSize, count));
        return count;
    }
    if (maxNewSize == -1) maxNewSize = minNewSize;
    const bool maxBelowMin = maxNewSize < minNewSize;
    if (maxBelowMin) naxAssert("maxNewSize >= minNewSize", "lumrealloc", 397);
    if (elemSize < 0 || curSize < 0 || minNewSize < 0 || maxNewSize < 0)
        return lumFailAllocation(0);
    // A maximum below the minimum has been reported; the minimum still holds.
    const int target = maxBelowMin ? minNewSize : maxNewSize;
    if (lumAllocTrace)
        std::printf("lumRealloc: %d : %d : %d : %zu\n", elemSize, curSize, maxNewSize,
                    byteSize(elemSize, target));

    if (target < curSize) {
        if (target == 0) {
            std::free(*buffer);
            *buffer = nullptr;
            return 0;
        }
        // A shrinking reallocation that fails keeps the old, larger block.
        if (void* smaller = heapRealloc(*buffer, byteSize(elemSize, target))) *buffer = smaller;
        return target;
    }
    if (minNewSize <= curSize) return curSize;

    if (maxBelowMin)
        naxAssert("minNewSize > curSize && maxNewSize >= minNewSize", "lumrealloc", 430);
    const size_t oldBytes = byteSize(elemSize, curSize);
    size_t newBytes = byteSize(elemSize, target);
    if (void* grown = heapRealloc(*buffer, newBytes); grown || newBytes == 0)
        return finishGrowth(buffer, grown, oldBytes, newBytes, target);

    // Retry ladder: seven halvings of the distance to the minimum, then the
    // minimum itself; from the third attempt on, the memory manager is asked
    // to release about the missing amount before each count is given up.
    NaxMM::INaxMManager* manager = NaxMM::manager();
    int last = target;
    for (int tries = 7; minNewSize < last; --tries) {
        if (tries < 0) break;
        const int count = tries > 0
                              ? static_cast<int>((static_cast<long long>(minNewSize) + last) >> 1)
                              : minNewSize;
        newBytes = byteSize(elemSize, count);
        if (void* grown = heapRealloc(*buffer, newBytes))
            return finishGrowth(buffer, grown, oldBytes, newBytes, count);
        if (tries <= 5 && manager) {
            const long long units =
                (static_cast<long long>(newBytes) - static_cast<long long>(oldBytes)) /
                    NaxMM::kUnitBytes +
                1;
            for (long long i = 0; i <= units; ++i) {
                const bool released = manager->releaseMemory();
                if (void* grown = heapRealloc(*buffer, newBytes))
                    return finishGrowth(buffer, grown, oldBytes, newBytes, count);
                if (!released) {
                    manager = nullptr;
                    break;
                }
            }
        }
        last = count;
    }
    return spillAndReallocate(buffer, oldBytes, byteSize(elemSize, minNewSize), minNewSize);
}

int lumFree(void* buffer) {
    std::free(buffer);
    return 1;
}

int lumDoubleCapacity(int current, int needed) {
    if (current >= needed) return current;
    long long capacity = current > 1 ? current : 1;
    while (capacity < needed)
        capacity *= 2;
    return capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
}

bool lumGrowCapacity(int needed, int* capacity, int elemSize) {
    if (*capacity > needed) return true;
    const long long size = elemSize > 0 ? elemSize : 1;
    const long long target = static_cast<long long>(needed) * size;
    long long bytes = static_cast<long long>(*capacity > 0 ? *capacity : 1) * size;
    while (bytes <= target) {
        if (bytes < 0x400000)
            bytes *= 2;
        else if (bytes < 0x2000000)
            bytes += bytes >> 1;
        else if (bytes < 0x10000000)
            bytes += bytes >> 2;
        else
            bytes += bytes >> 3;
    }
    const long long grown = bytes / size;
    *capacity = grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
    return true;
}
