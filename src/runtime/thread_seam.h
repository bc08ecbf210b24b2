#pragma once
// Module-internal seam of the thread classes, for tests only: refuse thread
// starts (as the system does when it cannot create a thread) and replace the
// processor count that the thread count starts from.

class NaxThreadClass;

namespace thread_seam {

// Answers true for a thread whose start is to fail.
using StartRefusal = bool (*)(const NaxThreadClass* thread);

// Installs a refusal (null removes it).
void setStartRefusal(StartRefusal refuse);
// Whether the installed refusal refuses this thread's start.
bool refusesStart(const NaxThreadClass* thread);

// Replaces the processor count (0 or less restores the real one).
void setProcessorCount(int count);
// The processor count in use: the replacement or the module's.
int processorCount();

// Removes both replacements.
void restore();

}  // namespace thread_seam
