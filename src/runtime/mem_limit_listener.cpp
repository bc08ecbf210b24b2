/*
 * Holds one number, the memory limit in bytes, in an atomic that readers load without taking a
 * lock. The listener is made under a mutex on the first request and stays in a static pointer
 * until the registered reset hook empties it. The constructor chooses a starting limit, and later
 * values arrive through onDouble, which passes them to setLimit.
 */
#include "runtime/mem_limit_listener.h"

#include <cstring>
#include <mutex>
#include <new>

#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "host_api/idata_store.h"
#include "runtime/memory_status.h"

namespace {

constexpr const char kLimitKey[] = "Memory/MemLimit";

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

IPtr<MemLimitListener>& heldListener() {
    static IPtr<MemLimitListener> pointer;
    return pointer;
}

void forgetListener() {
    // Locals are destroyed in reverse order, so declaring this before the lock is what delays the
    // release until the mutex is free.
    IPtr<MemLimitListener> dropped;  // released outside the lock
    std::lock_guard lock(instanceMutex());
    dropped = std::move(heldListener());
}

}  // namespace

MemLimitListener* MemLimitListener::instance() {
    std::lock_guard lock(instanceMutex());
    IPtr<MemLimitListener>& held = heldListener();
    if (!held) {
        module_seam::registerReset(&forgetListener);
        // After a failed allocation the pointer stays empty, and the next call tries again.
        held = new (std::nothrow) MemLimitListener;
    }
    return held.get();
}

MemLimitListener::MemLimitListener() : limit_(std::int64_t{1} << 31) {
    // The address space of a 64-bit process is no limit: the machine's
    // physical memory is.
    MachineMemory figures;
    // If the read fails, the limit stays at 2147483648.
    if (lumMachineMemory(&figures))
        limit_.store(static_cast<std::int64_t>(figures.totalPhysical), std::memory_order_relaxed);
    SPtr<IDataStore> store;
    if (store) {
        store->addReceiver(kLimitKey, static_cast<INaxDataReceiver*>(this));
        setLimit(store->getDouble(kLimitKey, nullptr));
    }
}

void MemLimitListener::onDouble(const char* key, double value) {
    if (key && std::strcmp(key, kLimitKey) == 0) setLimit(value);
}

void MemLimitListener::setLimit(double value) {
    // Truncated towards zero; out-of-range values are held at the ends.
    std::int64_t limit = 0;
    // 2^63 is the first double above INT64_MAX, and casting it would be undefined. NaN fails every
    // branch and leaves 0; -1.9 gives -1.
    if (value >= 9.2233720368547758e18)
        limit = INT64_MAX;
    else if (value <= -9.2233720368547758e18)
        limit = INT64_MIN;
    else if (value == value)
        limit = static_cast<std::int64_t>(value);
    limit_.store(limit, std::memory_order_relaxed);
}

std::int64_t lumMemLimit() {
    MemLimitListener* listener = MemLimitListener::instance();
    return listener ? listener->limit() : 0;
}
