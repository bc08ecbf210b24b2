#pragma once
// The module-wide memory limit in bytes: initialised from the machine's
// physical memory, then kept equal to the host setting "Memory/MemLimit" by a
// settings receiver that the host's settings store notifies of changes.

#include <atomic>
#include <cstdint>

#include "runtime/lum_data_receiver.h"

class MemLimitListener : public LumDataReceiver {
public:
    // The module-wide listener, made on first use and kept (the module holds
    // one reference); null when it cannot be made.
    static MemLimitListener* instance();

    // 2^31 bytes, then the machine's total physical memory; with a settings
    // store, registers for "Memory/MemLimit" and takes its current value.
    MemLimitListener();

    // Takes the new value of "Memory/MemLimit"; other keys are ignored.
    void onDouble(const char* key, double value) override;

    std::int64_t limit() const { return limit_.load(std::memory_order_relaxed); }

private:
    void setLimit(double value);

    std::atomic<std::int64_t> limit_;
};

// The memory limit in bytes (the listener is made on first use).
std::int64_t lumMemLimit();
