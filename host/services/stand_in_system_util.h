#pragma once
// The stand-in host's system utility (ISystemUtil, one shared object):
// availableMemory is what the process may still take: the system's
// MemAvailable (/proc/meminfo) or, under an address-space limit (ulimit -v,
// RLIMIT_AS), the limit less what the process maps already
// (/proc/self/statm) when that is smaller; 0 where neither can be read;
// largeDataCheck answers true (the temporary files of a large-data run go
// under $TMPDIR, which the stand-in does not measure beforehand). Tests and
// the program may fix both answers.

#include <cstdint>

#include "host_api/isystem_util.h"

class StandInSystemUtil : public virtual ISystemUtil {
public:
    static constexpr const char kClassName[] = "StandInSystemUtil";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    std::int64_t availableMemory() override;
    bool largeDataCheck() override { return largeDataAllowed_; }

    // A fixed answer for availableMemory (negative: the system's again).
    void setAvailableMemory(std::int64_t bytes) { fixedMemory_ = bytes; }
    void setLargeDataAllowed(bool allowed) { largeDataAllowed_ = allowed; }

    // The process's address space: its limit (none: unlimited) and the
    // bytes it maps now (0 when that cannot be read).
    struct AddressSpace {
        bool limited = false;
        std::uint64_t limit = 0;
        std::uint64_t mapped = 0;
    };
    static AddressSpace processAddressSpace();
    // What the process may still take of `systemAvailable` bytes (0:
    // unknown) within its address space: the smaller of the two, the room
    // under the limit alone when the system's figure is unknown, never
    // below 0.
    static std::int64_t availableWithin(std::int64_t systemAvailable, const AddressSpace& space);
    // MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
    static std::int64_t systemAvailableMemory();

private:
    std::int64_t fixedMemory_ = -1;
    bool largeDataAllowed_ = true;
};
