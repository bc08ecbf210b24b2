/*
 * Decides how many threads an algorithm may use, starting from the processor count and falling to
 * 1 while the memory manager has a parallel section open, so that pools do not nest.
 */
#include "runtime/lum_thread_count.h"

#include <algorithm>
#include <atomic>

#include "frame/iptr.h"
#include "host_api/idata_store.h"
#include "host_api/inax_mmanager.h"
#include "runtime/nax_mm_manager.h"
#include "runtime/thread_seam.h"

namespace {

constexpr const char kMaxThreadsKey[] = "Advanced/Max Number of Threads";

}  // namespace

bool isParallelSectionOpen(NaxMM::INaxMManager* manager) {
    // The null test must come first, as atomic_ref binds to a member of the manager.
    return manager && std::atomic_ref<int>(manager->parallelSections_).load() > 0;
}

int lumThreadCount() {
    int n = thread_seam::processorCount();
    SPtr<IDataStore> settings;
    if (settings) {
        bool found = false;
        const int limit = settings->getInt(kMaxThreadsKey, &found);
        if (found && limit <= std::max(n, 1)) n = limit;
    }
    // A setting of 0 or less would size pools with no workers: one thread.
    if (n <= 1) return 1;
    return isParallelSectionOpen(NaxMM::manager()) ? 1 : n;
}

bool isSingleThreadCount() {
    // Asked afresh on each call, so the answer can change when a parallel section opens or closes.
    return lumThreadCount() == 1;
}
