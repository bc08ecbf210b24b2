#pragma once
// Memory figures of the machine and the process. Where the host has a memory
// checker ("IMemChecker") that reports itself active, its figures are used;
// otherwise they come from /proc/meminfo and /proc/self/statm.

#include <cstdint>

class IMemChecker;

// The machine's own figures, in bytes.
struct MachineMemory {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalSwap = 0;
    std::uint64_t freeSwap = 0;
};

// Reads /proc/meminfo; false when it cannot be read.
bool lumMachineMemory(MachineMemory* out);

// The host's memory checker, or null; looked up again on every call while
// the host has none.
IMemChecker* lumMemChecker();

// Free and total physical memory, free and total swap, each in `unit` bytes
// (a unit below 1 counts as 1) and capped at 0xFFFFFFFF units. From the
// active checker when there is one (its result answered), else from the
// system: 0, or -1 when the figures cannot be read (outputs then 0).
int lumMemoryStatus(std::uint64_t* freePhysical, std::uint64_t* totalPhysical,
                    std::uint64_t* freeSwap, std::uint64_t* totalSwap, int unit);

// The process's resident set in `unit` bytes; false when it cannot be read.
bool lumProcessWorkingSet(std::uint64_t* out, int unit);

// The process's memory use in `unit` bytes: the checker's figure when it is
// active, else the resident set, else the process's virtual size.
std::int64_t lumProcessMemoryUsed(int unit);

// 0.9 x total physical memory in bytes (1843200 when unknown).
std::int64_t lumVirtualBudget();
// Available physical memory in `unit` bytes (1843200 bytes when unknown).
std::uint64_t lumAvailableVirtual(int unit);
// Available physical memory plus swapShare x free swap, in `unit` bytes
// (1843200 bytes when unknown).
std::uint64_t lumUsableMemory(double swapShare, int unit);

// Free physical memory plus swapShare x free swap, in `unit` bytes; all bits
// set when the figures cannot be read. Creates the memory-limit listener on
// first use.
std::uint64_t lumFreeMemoryWithSwap(int unit, double swapShare);
// Free physical memory in `unit` bytes; all bits set when unknown. Creates
// the memory-limit listener on first use.
std::uint64_t lumFreeMemory(int unit);
