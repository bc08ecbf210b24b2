#pragma once
// The number of threads an algorithm should use: the processor count, capped
// by the setting "Advanced/Max Number of Threads", and 1 while a parallel
// section of the host's memory manager is open (inside another pool's
// threaded run). Never below 1.

namespace NaxMM {
class INaxMManager;
}

int lumThreadCount();
// lumThreadCount() is 1.
bool isSingleThreadCount();

// Whether the manager (when there is one) has a parallel section open. The
// manager's counter may change on any thread; it is read atomically.
bool isParallelSectionOpen(NaxMM::INaxMManager* manager);
