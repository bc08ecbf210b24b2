/*
 * Answers memory questions from one of two sources. lumMemoryStatus and lumProcessMemoryUsed ask
 * the host's checker first if it is active, and the free-memory functions at the end inherit that
 * choice by calling lumMemoryStatus. The other queries parse the /proc files directly. Nothing is
 * cached between calls except the checker pointer, which a mutex guards. Unreadable figures turn
 * into a failure result or a fixed fallback, depending on the function.
 */
#include "runtime/memory_status.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "host_api/imem_checker.h"
#include "runtime/mem_limit_listener.h"

namespace {

constexpr std::uint64_t kCap = 0xFFFFFFFFull;
constexpr std::uint64_t kFallbackBytes = 1843200;

// Divides first and caps afterwards: 8589934592 bytes give 4294967295 at unit 1, but 8388608 at
// unit 1024. The unit must already be positive.
std::uint64_t capped(std::uint64_t bytes, int unit) {
    return std::min(bytes / unit, kCap);
}

// Zero would divide by zero, and a negative unit would become a huge divisor in the unsigned
// divisions.
int validUnit(int unit) {
    return unit > 0 ? unit : 1;
}

std::mutex& checkerMutex() {
    static std::mutex mutex;
    return mutex;
}

IPtr<IMemChecker>& heldChecker() {
    static IPtr<IMemChecker> pointer;
    return pointer;
}

void forgetChecker() {
    std::lock_guard lock(checkerMutex());
    heldChecker().release();
}

// Reads the two first fields of /proc/self/statm (pages): virtual size and
// resident set.
bool readStatm(std::uint64_t* virtualPages, std::uint64_t* residentPages) {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return false;
    unsigned long long size = 0, resident = 0;
    // Both fields must parse; otherwise the outputs keep the caller's values.
    const bool ok = std::fscanf(file, "%llu %llu", &size, &resident) == 2;
    std::fclose(file);
    if (ok) {
        *virtualPages = size;
        *residentPages = resident;
    }
    return ok;
}

IMemChecker* activeChecker() {
    IMemChecker* checker = lumMemChecker();
    // Activity is asked on every call, so the source of the figures can change from one call to
    // the next.
    return checker && checker->isActive() ? checker : nullptr;
}

}  // namespace

bool lumMachineMemory(MachineMemory* out) {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return false;
    MachineMemory figures;
    bool total = false, available = false, free = false;
    std::uint64_t freeBytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        char key[64];
        unsigned long long kilobytes = 0;
        // The width 63 leaves room for the terminator in key. "MemTotal: 16384 kB" gives the key
        // "MemTotal" and 16384, stored as 16777216 bytes; lines without a name, colon and number
        // are skipped.
        if (std::sscanf(line, "%63[^:]: %llu", key, &kilobytes) != 2) continue;
        const std::uint64_t bytes = static_cast<std::uint64_t>(kilobytes) * 1024;
        if (!std::strcmp(key, "MemTotal")) {
            figures.totalPhysical = bytes;
            total = true;
        } else if (!std::strcmp(key, "MemAvailable")) {
            figures.availablePhysical = bytes;
            available = true;
        } else if (!std::strcmp(key, "MemFree")) {
            freeBytes = bytes;
            free = true;
        } else if (!std::strcmp(key, "SwapTotal")) {
            figures.totalSwap = bytes;
        } else if (!std::strcmp(key, "SwapFree")) {
            figures.freeSwap = bytes;
        }
    }
    std::fclose(file);
    // MemTotal is the one required entry. Without it the caller's structure is left untouched.
    if (!total) return false;
    // Some kernels print no MemAvailable; MemFree then stands in, which does not count reclaimable
    // cache.
    if (!available) figures.availablePhysical = free ? freeBytes : 0;
    // Keeps free swap within the total, so a missing SwapTotal also makes free swap 0.
    figures.freeSwap = std::min(figures.freeSwap, figures.totalSwap);
    *out = figures;
    return true;
}

IMemChecker* lumMemChecker() {
    std::lock_guard lock(checkerMutex());
    IPtr<IMemChecker>& held = heldChecker();
    if (!held) {
        module_seam::registerReset(&forgetChecker);
        SPtr<IMemChecker> found;
        held = found;
    }
    return held.get();
}

int lumMemoryStatus(std::uint64_t* freePhysical, std::uint64_t* totalPhysical,
                    std::uint64_t* freeSwap, std::uint64_t* totalSwap, int unit) {
    // The checker receives the unit as given; the correction and the cap below apply only to
    // figures read here.
    if (IMemChecker* checker = activeChecker())
        return checker->memoryStatus(freePhysical, totalPhysical, freeSwap, totalSwap, unit);
    unit = validUnit(unit);
    MachineMemory figures;
    if (!lumMachineMemory(&figures)) {
        *freePhysical = *totalPhysical = *freeSwap = *totalSwap = 0;
        return -1;
    }
    *totalPhysical = capped(figures.totalPhysical, unit);
    *freePhysical = capped(figures.availablePhysical, unit);
    *totalSwap = capped(figures.totalSwap, unit);
    *freeSwap = capped(figures.freeSwap, unit);
    return 0;
}

// Unlike lumMemoryStatus, this neither asks the checker nor caps the result. 1000 resident pages
// of 4096 bytes give 4000 at unit 1024.
bool lumProcessWorkingSet(std::uint64_t* out, int unit) {
    std::uint64_t size = 0, resident = 0;
    if (!readStatm(&size, &resident)) return false;
    *out = resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) / validUnit(unit);
    return true;
}

std::int64_t lumProcessMemoryUsed(int unit) {
    if (IMemChecker* checker = activeChecker()) return checker->processMemoryUsed(unit);
    unit = validUnit(unit);
    std::uint64_t size = 0, resident = 0;
    if (!readStatm(&size, &resident)) return 0;
    const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // Multiplying before dividing keeps units larger than a page right: 3 pages of 4096 bytes at
    // unit 8192 give 1, where dividing first would give 0.
    return static_cast<std::int64_t>((resident ? resident : size) * page / unit);
}

std::int64_t lumVirtualBudget() {
    MachineMemory figures;
    if (!lumMachineMemory(&figures)) return static_cast<std::int64_t>(kFallbackBytes);
    // The fraction is cut off: 17179869184 bytes give 15461882265.
    return static_cast<std::int64_t>(0.9 * static_cast<double>(figures.totalPhysical));
}

std::uint64_t lumAvailableVirtual(int unit) {
    unit = validUnit(unit);
    MachineMemory figures;
    // The fallback is in bytes and is divided like a real figure: 1843200 at unit 1024 gives 1800.
    if (!lumMachineMemory(&figures)) return kFallbackBytes / unit;
    return figures.availablePhysical / unit;
}

std::uint64_t lumUsableMemory(double swapShare, int unit) {
    unit = validUnit(unit);
    MachineMemory figures;
    if (!lumMachineMemory(&figures)) return kFallbackBytes / unit;
    // A negative or NaN share counts no swap. With share 0.5, 2048 bytes of free swap, 4096
    // available and unit 1024, the result is (1024 + 4096) / 1024 = 5.
    const double swap = swapShare > 0 ? swapShare * static_cast<double>(figures.freeSwap) : 0.0;
    return static_cast<std::uint64_t>((swap + static_cast<double>(figures.availablePhysical)) /
                                      unit);
}

std::uint64_t lumFreeMemoryWithSwap(int unit, double swapShare) {
    MemLimitListener::instance();
    std::uint64_t freePhysical = 0, totalPhysical = 0, freeSwap = 0, totalSwap = 0;
    // A nonzero result from the checker counts as failure too, not just the -1 of the system path.
    if (lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, unit) != 0)
        return ~std::uint64_t{0};
    // Free swap is already in units here, so the share is cut to whole units by itself: 1001 units
    // at 0.25 add 250. A negative share adds nothing.
    const double swap = std::max(0.0, static_cast<double>(freeSwap) * swapShare);
    return freePhysical + static_cast<std::uint64_t>(swap);
}

std::uint64_t lumFreeMemory(int unit) {
    MemLimitListener::instance();
    std::uint64_t freePhysical = 0, totalPhysical = 0, freeSwap = 0, totalSwap = 0;
    // Figures from the system path are capped at 0xFFFFFFFF, so they cannot be mistaken for the
    // all-bits-set failure value.
    if (lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, unit) != 0)
        return ~std::uint64_t{0};
    return freePhysical;
}
