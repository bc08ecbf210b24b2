#pragma once
// The host's memory checker (optional): when it reports itself active, its
// figures replace the ones the module reads from the system.

#include <cstdint>

#include "frame/nax_object.h"

class IMemChecker : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IMemChecker";

    // slot 0: whether the checker's figures are to be used.
    virtual bool isActive() = 0;
    // slot 1: free and total physical memory, free and total swap, each in
    // `unit` bytes; 0 on success, -1 on failure.
    virtual int memoryStatus(std::uint64_t* freePhysical, std::uint64_t* totalPhysical,
                             std::uint64_t* freeSwap, std::uint64_t* totalSwap, int unit) = 0;
    // slot 2: the process's memory use in `unit` bytes.
    virtual std::int64_t processMemoryUsed(int unit) = 0;
};
