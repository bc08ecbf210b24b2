#pragma once
// Shared parts of the fuzz targets: a bound on every single allocation while
// one input is processed, and the choice of the chunk-length width an input
// starts with.

#include <cstddef>
#include <cstdint>

class BinInput;

// While alive, any one allocation larger than twice the input size plus a
// fixed 64 KiB (the pool rounds large blocks up to a power of two, and the
// pool's own tables are fixed) ends the run with a report: a reader must
// never trust a count read from the input beyond the bytes the input holds.
class AllocationLimit {
public:
    explicit AllocationLimit(size_t inputSize);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

// Sets the input's chunk-length width from a selector byte: undecided,
// narrow or wide.
void chooseLengthWidth(BinInput& in, uint8_t selector);
