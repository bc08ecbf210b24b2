#pragma once
// How the program meets a lack of memory. An allocation that fails first
// asks the host's memory manager to give memory back and tries again while
// it does, at most as many times as the manager held units when it first
// failed, and a few more (installAllocationRetry); when that is not enough it
// fails with std::bad_alloc, which unwinds the running step (worker threads
// carry it to the thread that joins them) up to the script session. There
// the module's out-of-memory report is made, unless the module made it
// already: memory.log in the setting "Directories/Logs Directory", the
// out-of-memory message at its end. The session names the report in one
// line on standard error, and the program ends with status 1
// (exitAfterOutOfMemory): no later step runs and nothing is written, no
// temporary file of a save or a writer and no temporary folder is left.

#include <new>
#include <string>

// Installs the retry as the process's handler of failed allocations (the
// module's allocations included); under an address-space limit (ulimit -v)
// every thread then allocates from one heap (see the source). Call it once
// the host offers its memory manager, before any thread starts.
void installAllocationRetry();

// memory.log and the out-of-memory message for a step that failed with
// `failure`, unless the module has made them (an OutOfMemoryEnd), and after
// them kMemoryHelpLine, which says where the help the message names is.
// Answers memory.log's path when the file is there, else "".
std::string reportOutOfMemory(const std::bad_alloc& failure);
extern const char kMemoryHelpLine[];

// Removes the temporary files of saves and writers under way
// (TemporaryFileList) and the temporary folders,
// flushes the output and ends the process with status 1, without running
// the destructors of what the failed step left half done.
[[noreturn]] void exitAfterOutOfMemory();
