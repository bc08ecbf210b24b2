#include "host/services/stand_in_system_util.h"

#include <fstream>
#include <sstream>
#include <string>

#include "frame/query_context.h"

bool StandInSystemUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISystemUtil*>(this),
                              ISystemUtil::kInterfaceName);
}

std::int64_t StandInSystemUtil::availableMemory() {
    return fixedMemory_ >= 0 ? fixedMemory_ : systemAvailableMemory();
}

std::int64_t StandInSystemUtil::systemAvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(13));
        std::int64_t kilobytes = 0;
        if (fields >> kilobytes && kilobytes > 0) return kilobytes * 1024;
        return 0;
    }
    return 0;
}
