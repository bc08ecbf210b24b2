#pragma once
// Resident-memory figures of the benchmark process, from /proc/self/status:
// statusMegabytes("VmRSS:") now, statusMegabytes("VmHWM:") the peak since
// the last resetPeak().

#include <malloc.h>

#include <fstream>
#include <string>

// A field of /proc/self/status in megabytes.
inline double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = field;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    }
    return 0.0;
}

// Hands freed heap memory back to the system, then resets the peak resident
// memory to the current one; answers the current.
inline double resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusMegabytes("VmRSS:");
}
