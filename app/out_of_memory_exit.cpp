#include "app/out_of_memory_exit.h"

#include <sys/resource.h>
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "data/io/os_path.h"
#include "frame/lum_wstring.h"
#include "host/io/scratch_folder.h"
#include "host/io/temporary_file_list.h"
#include "host_api/inax_mmanager.h"
#include "runtime/nax_mm_manager.h"
#include "runtime/out_of_memory.h"

const char kMemoryHelpLine[] =
    "The help about \"Memory Optimization\" is the section of that name in the README "
    "(README.md of cloudops).";

namespace {

// Set while this thread asks the manager to release memory: a failure in
// there fails at once.
thread_local bool tReleasing = false;

// The releases this thread's failing allocation has had, and how many it
// may have: the units the manager held when the allocation first failed,
// and a few more. A manager that keeps giving units back (its blocks
// loaded again as fast as they go) cannot keep an allocation trying for
// ever. A call that finds the manager holding more units than after this
// thread's last release belongs to a later allocation (the earlier one
// went through, and the work loaded blocks again): it may try as long.
struct Retries {
    int done = 0;
    int allowed = 0;
    int unitsAfter = 0;  // the units the manager held after the last release
};
thread_local Retries tRetries;
constexpr int kLeastRetries = 8;

void retryAfterRelease() {
    if (tReleasing) throw std::bad_alloc();
    struct Releasing {
        Releasing() { tReleasing = true; }
        ~Releasing() { tReleasing = false; }
    } releasing;
    NaxMM::INaxMManager* manager = NaxMM::manager();
    const int units = manager ? std::max(manager->coreInUse_, 0) : 0;
    if (tRetries.done == 0 || units > tRetries.unitsAfter) {
        tRetries.done = 0;
        tRetries.allowed = units + kLeastRetries;
    }
    if (manager && tRetries.done < tRetries.allowed && manager->releaseMemory()) {
        ++tRetries.done;
        tRetries.unitsAfter = std::max(manager->coreInUse_, 0);
        return;  // the allocation tries again
    }
    tRetries = Retries();
    throw std::bad_alloc();
}

}  // namespace

void installAllocationRetry() {
    NaxMM::manager();  // looked up now, not while memory is short
    std::set_new_handler(&retryAfterRelease);
#if defined(__GLIBC__)
    // Under an address-space limit, one heap for every thread. Each heap of
    // a thread of its own reserves 64 MB of address space: near the limit
    // the threads' heaps cannot grow, and the C library then maps every
    // block of theirs on its own, so that a step close to the limit crawls
    // for many minutes instead of running out of memory. (Without a limit
    // the threads keep heaps of their own, which is faster.)
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ::mallopt(M_ARENA_MAX, 1);
#endif
}

std::string reportOutOfMemory(const std::bad_alloc& failure) {
    if (!dynamic_cast<const OutOfMemoryEnd*>(&failure)) {
        // The size asked for is not known here: memory.log has no
        // "attempted" line.
        lumWriteMemoryLog(0);
        lumOutOfMemory(-4);
    }
    std::string path;
    struct stat info {};
    if (!pathToOs(lumMemoryLogPath(), &path) || ::stat(path.c_str(), &info) != 0) return "";
    // The message sends the user to the help about "Memory Optimization":
    // this program's is the README's section of that name. (Memory still
    // too short for the stream leaves the report as the module wrote it.)
    try {
        std::ofstream(path, std::ios::app) << kMemoryHelpLine << "\n";
    } catch (const std::bad_alloc&) {
    }
    return path;
}

void exitAfterOutOfMemory() {
    TemporaryFileList::removeAll();
    ScratchFolder::removeAll();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}
