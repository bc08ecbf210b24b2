#pragma once
// Module-wide values of the runtime, set up while the library loads.

#include <mutex>

class LumCString;

// The module critical section: paged-array resizes while a parallel section
// of the memory manager is open run under it. Recursive.
std::recursive_mutex& lumModuleCriticalSection();

// Number of processors, read at load (1 until then, and at least 1).
int lumProcessorCount();

// The module's shared empty narrow string (passed to the host's error service).
const LumCString& lumEmptyCString();
