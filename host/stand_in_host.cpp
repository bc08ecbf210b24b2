/*
 * Keeps a table of named services under a mutex and counts references for objects that hold their
 * own count. Look-ups find the service under the lock but query it outside, so a service may call
 * back into the host.
 */
#include "host/stand_in_host.h"

StandInHost::~StandInHost() { removeAllServices(); }

void StandInHost::addService(const std::string& name, INaxUnknown* service) {
    IPtr<INaxUnknown> held(service);
    std::lock_guard lock(mutex_);
    services_[name] = held;
}

void StandInHost::removeService(const std::string& name) {
    IPtr<INaxUnknown> dropped;  // released outside the lock
    std::lock_guard lock(mutex_);
    auto it = services_.find(name);
    if (it == services_.end()) return;
    dropped = it->second;
    services_.erase(it);
}

void StandInHost::removeAllServices() {
    // Declared before the lock and so destroyed after it: the references are dropped with the
    // mutex free.
    std::map<std::string, IPtr<INaxUnknown>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(services_);
}

bool StandInHost::hasService(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return services_.count(name) != 0;
}

int StandInHost::createInstance(const NaxID*, const LumCString*, void**) {
    // No host classes can be created yet.
    return 0;
}

int StandInHost::lookUp(const LumCString* interfaceName, void** out) {
    if (!interfaceName || interfaceName->isEmpty() || !out) return 0;
    // This reference keeps the service alive if another thread removes it between the look-up and
    // the query.
    IPtr<INaxUnknown> service;
    {
        std::lock_guard lock(mutex_);
        auto it = services_.find(interfaceName->c_str());
        if (it == services_.end()) return 0;
        service = it->second;
    }
    void* found = nullptr;
    service->queryInterface(interfaceName->c_str(), &found, false);
    // On failure the caller's pointer is left untouched.
    if (found) *out = found;
    return found ? 1 : 0;
}

void StandInHost::increment(int* refCount) {
    incrementCalls_.fetch_add(1, std::memory_order_relaxed);
    std::atomic_ref<int>(*refCount).fetch_add(1, std::memory_order_relaxed);
}

bool StandInHost::decrement(int* refCount) {
    decrementCalls_.fetch_add(1, std::memory_order_relaxed);
    // fetch_sub gives the old count, so 1 means that this call dropped the last reference. The
    // acquire-release order lets that caller see the other threads' earlier writes before it
    // destroys the object.
    return std::atomic_ref<int>(*refCount).fetch_sub(1, std::memory_order_acq_rel) == 1;
}
