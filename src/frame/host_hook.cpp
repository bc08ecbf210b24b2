/*
 * Keeps the host hook in one atomic pointer and routes lookups, object creation and reference
 * counts through it, with a local fallback for each when it is null. Separately it keeps a list of
 * reset functions through which other code drops what it cached from the host.
 */
#include "frame/host_hook.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "host_api/inax_assert_handler_cb.h"
#include "host_api/nax_host_hook.h"

namespace {

// Written by the component's attach, read everywhere else.
std::atomic<INaxHostHook*> gHostHook{nullptr};

struct ResetRegistry {
    std::mutex mutex;
    std::vector<void (*)()> resets;
};

ResetRegistry& resetRegistry() {
    static ResetRegistry registry;
    return registry;
}

}  // namespace

INaxHostHook* hostHook() {
    return gHostHook.load(std::memory_order_acquire);
}

// The pointer is read once into a local, so clearing the hook between the test and the call cannot
// produce a null call.
int lookupHostService(const LumCString* interfaceName, void** out) {
    INaxHostHook* hook = hostHook();
    return hook ? hook->lookUp(interfaceName, out) : 0;
}

int createHostObject(const NaxID* classId, const LumCString* interfaceName, void** out) {
    INaxHostHook* hook = hostHook();
    return hook ? hook->createInstance(classId, interfaceName, out) : 0;
}

void hookAddRef(int* count) {
    if (INaxHostHook* hook = hostHook()) {
        hook->increment(count);
        return;
    }
    std::atomic_ref<int>(*count).fetch_add(1, std::memory_order_relaxed);
}

bool hookRelease(int* count) {
    if (INaxHostHook* hook = hostHook()) return hook->decrement(count);
    std::atomic_ref<int> counter(*count);
    // fetch_sub answers the old value: from 2 the result is 1 and false, from 1 it is 0 and true.
    // The acquire-release order lets the last holder see what other threads wrote before giving up
    // their references.
    if (counter.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0) return false;
    counter.store(-42, std::memory_order_relaxed);
    return true;
}

void naxAssert(const char* expression, const char* file, int line) {
    SPtr<INaxAssertHandlerCB> handler;
    if (!handler) std::exit(255);
    handler->assertFailed(expression, file, line);
}

namespace module_seam {

void setHostHook(INaxHostHook* hook) {
    gHostHook.store(hook, std::memory_order_release);
}

void clearHostHook() {
    gHostHook.store(nullptr, std::memory_order_release);
}

void registerReset(void (*reset)()) {
    ResetRegistry& registry = resetRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto* known : registry.resets)
        if (known == reset) return;
    registry.resets.push_back(reset);
}

void resetCachedLookups() {
    std::vector<void (*)()> resets;
    {
        ResetRegistry& registry = resetRegistry();
        std::lock_guard lock(registry.mutex);
        resets = registry.resets;
    }
    // Runs on a copy, without the registry lock: currentTranslator registers while holding its own
    // lock, which its reset also takes, so holding both here could deadlock. The latest
    // registration runs first.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it)
        (*it)();
}

}  // namespace module_seam
