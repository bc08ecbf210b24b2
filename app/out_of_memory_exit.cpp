#include "app/out_of_memory_exit.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "data/io/os_path.h"
#include "frame/lum_wstring.h"
#include "host/io/atomic_file.h"
#include "host/io/scratch_folder.h"
#include "host_api/inax_mmanager.h"
#include "runtime/nax_mm_manager.h"
#include "runtime/out_of_memory.h"

namespace {

// Set while this thread asks the manager to release memory: a failure in
// there fails at once.
thread_local bool tReleasing = false;

void retryAfterRelease() {
    if (!tReleasing) {
        struct Releasing {
            Releasing() { tReleasing = true; }
            ~Releasing() { tReleasing = false; }
        } releasing;
        NaxMM::INaxMManager* manager = NaxMM::manager();
        if (manager && manager->releaseMemory()) return;  // the allocation tries again
    }
    throw std::bad_alloc();
}

}  // namespace

void installAllocationRetry() {
    NaxMM::manager();  // looked up now, not while memory is short
    std::set_new_handler(&retryAfterRelease);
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
    return path;
}

void exitAfterOutOfMemory() {
    AtomicFile::removeTemporaryFiles();
    ScratchFolder::removeAll();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}
