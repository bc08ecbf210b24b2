/*
 * Looks up the host's block memory manager once and shares the pointer with all threads. After the
 * first call manager answers from two atomics without locking, until forgetManager clears them and
 * the next call looks it up again.
 */
#include "runtime/nax_mm_manager.h"

#include <atomic>
#include <mutex>

#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "host_api/inax_mmanager.h"

namespace {

std::atomic<NaxMM::INaxMManager*> gManager{nullptr};
// Kept apart from the pointer so that a look-up that found nothing is remembered too.
std::atomic<bool> gLookedUp{false};

std::mutex& lookupMutex() {
    static std::mutex mutex;
    return mutex;
}

// Holds the module's reference on the manager.
IPtr<NaxMM::INaxMManager>& held() {
    static IPtr<NaxMM::INaxMManager> pointer;
    return pointer;
}

void forgetManager() {
    std::lock_guard lock(lookupMutex());
    gManager.store(nullptr, std::memory_order_release);
    gLookedUp.store(false, std::memory_order_release);
    held().release();
}

}  // namespace

namespace NaxMM {

INaxMManager* manager() {
    if (gLookedUp.load(std::memory_order_acquire)) return gManager.load(std::memory_order_acquire);
    std::lock_guard lock(lookupMutex());
    if (!gLookedUp.load(std::memory_order_relaxed)) {
        // The mutex is held here and forgetManager locks it as well, so registering must not run
        // the callback at once.
        module_seam::registerReset(&forgetManager);
        SPtr<INaxMManager> found;
        held() = found;
        gManager.store(found.get(), std::memory_order_release);
        // Set last, so a thread that sees true also sees the stored pointer.
        gLookedUp.store(true, std::memory_order_release);
    }
    return gManager.load(std::memory_order_acquire);
}

}  // namespace NaxMM
