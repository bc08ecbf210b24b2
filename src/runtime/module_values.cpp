/*
 * Defines the module's shared lock, empty string and processor count, and hands them out through
 * accessors.
 */
#include "runtime/module_values.h"

#include <thread>

#include "frame/lum_cstring.h"

namespace {

std::recursive_mutex gModuleCriticalSection;
const LumCString gEmptyCString;

int readProcessorCount() {
    // The standard library answers 0 when the count is unknown.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

int gProcessorCount = 1;
// Must follow gProcessorCount, whose constant 1 is in place before this initialiser runs.
[[maybe_unused]] const bool gProcessorCountRead = (gProcessorCount = readProcessorCount(), true);

}  // namespace

std::recursive_mutex& lumModuleCriticalSection() {
    return gModuleCriticalSection;
}

int lumProcessorCount() {
    return gProcessorCount;
}

const LumCString& lumEmptyCString() {
    return gEmptyCString;
}
