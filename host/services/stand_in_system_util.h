#pragma once
// The stand-in host's system utility (ISystemUtil, one shared object):
// availableMemory is the system's MemAvailable (/proc/meminfo), 0 where
// that cannot be read; largeDataCheck answers true (the temporary files of
// a large-data run go under $TMPDIR, which the stand-in does not measure
// beforehand). Tests and the program may fix both answers.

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

    // MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
    static std::int64_t systemAvailableMemory();

private:
    std::int64_t fixedMemory_ = -1;
    bool largeDataAllowed_ = true;
};
