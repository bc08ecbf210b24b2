#pragma once
// Module-internal seam of the allocation layer, never part of the module's
// interface: the heap functions and the process end can be replaced, so
// that the retry ladder, the spill to disk and the out-of-memory report can
// be exercised in-process. The module itself always calls through these.

#include <cstddef>

class BucketMemoryPool;

namespace alloc_seam {

using MallocFn = void* (*)(size_t bytes);
using ReallocFn = void* (*)(void* block, size_t bytes);
// `immediate` is true when the process is to end at once, without running
// exit handlers (a failure while the out-of-memory report is being made).
// The standard end: immediate ends the process (std::_Exit); otherwise the
// running command ends by an OutOfMemoryEnd (see out_of_memory.h).
using ExitFn = void (*)(int code, bool immediate);

// Replacements; null restores the standard function.
void setMalloc(MallocFn fn);
void setRealloc(ReallocFn fn);
void setExit(ExitFn fn);
// Restores all three standard functions.
void restore();

// The calls the module makes.
void* heapMalloc(size_t bytes);
void* heapRealloc(void* block, size_t bytes);
// The end after the out-of-memory report (see ExitFn). Returns only when a
// test has replaced the exit function.
void endProcess(int code, bool immediate);
// Whether the standard end has been taken (the report is out).
bool endUnderWay();

// The module's current small-block pool, whether it is the module's own, and
// the allocation counter that drives the look-up of the host's pool.
BucketMemoryPool* currentPool();
bool poolIsPrivate();
int poolCounter();

}  // namespace alloc_seam
