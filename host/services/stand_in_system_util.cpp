/*
 * Works out how many bytes the process may still take. A fixed answer wins; otherwise the system's
 * figure and the process's address space are read afresh on each call and combined by
 * availableWithin, which does arithmetic only and so can be tried with made-up figures.
 */
#include "host/services/stand_in_system_util.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "frame/query_context.h"

bool StandInSystemUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISystemUtil*>(this),
                              ISystemUtil::kInterfaceName);
}

std::int64_t StandInSystemUtil::availableMemory() {
    // Zero is a valid fixed answer; only a negative value means that none is set.
    if (fixedMemory_ >= 0) return fixedMemory_;
    return availableWithin(systemAvailableMemory(), processAddressSpace());
}

StandInSystemUtil::AddressSpace StandInSystemUtil::processAddressSpace() {
    AddressSpace space;
    rlimit bound{};
    if (getrlimit(RLIMIT_AS, &bound) == 0 && bound.rlim_cur != RLIM_INFINITY) {
        space.limited = true;
        space.limit = static_cast<std::uint64_t>(bound.rlim_cur);
    }
    // The first field of statm: the pages the process maps.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    // If the read fails mapped stays 0, and the whole limit then counts as room.
    if (statm >> pages && pageSize > 0) space.mapped = pages * static_cast<std::uint64_t>(pageSize);
    return space;
}

std::int64_t StandInSystemUtil::availableWithin(std::int64_t systemAvailable,
                                                const AddressSpace& space) {
    const std::int64_t system = std::max<std::int64_t>(systemAvailable, 0);
    if (!space.limited) return system;
    // The subtraction is unsigned and would wrap to a huge number if more is mapped than the limit
    // allows.
    const std::uint64_t room = space.limit > space.mapped ? space.limit - space.mapped : 0;
    // The room is capped before the cast because a limit may exceed the signed range.
    const auto roomBytes = static_cast<std::int64_t>(
        std::min<std::uint64_t>(room, std::numeric_limits<std::int64_t>::max()));
    // With 8 GB available, a 4 GB limit and 1 GB mapped, the answer is 3 GB.
    return system > 0 ? std::min(system, roomBytes) : roomBytes;
}

std::int64_t StandInSystemUtil::systemAvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // 13 is the length of "MemAvailable:"; the figure after it is in units of 1024 bytes.
        std::istringstream fields(line.substr(13));
        std::int64_t kilobytes = 0;
        if (fields >> kilobytes && kilobytes > 0) return kilobytes * 1024;
        return 0;
    }
    return 0;
}
