#include "frame/nax_object.h"

#include <atomic>

#include "frame/host_hook.h"
#include "host_api/nax_host_hook.h"

// Counts change atomically so that worker threads sharing counted objects do
// not race; the results are those of plain increments and decrements.

void NaxShared::addRef() {
    if (INaxHostHook* hook = hostHook()) {
        hook->increment(&refCount_);
        return;
    }
    std::atomic_ref<int>(refCount_).fetch_add(1, std::memory_order_relaxed);
}

void NaxShared::release() {
    if (INaxHostHook* hook = hostHook()) {
        if (hook->decrement(&refCount_)) delete this;
        return;
    }
    std::atomic_ref<int> count(refCount_);
    if (count.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0) return;
    count.store(-42, std::memory_order_relaxed);
    delete this;
}

int NaxShared::refCount() const {
    return std::atomic_ref<int>(const_cast<int&>(refCount_)).load(std::memory_order_relaxed);
}
