#include "host/services/stand_in_hook.h"

#include <utility>
#include <vector>

#include "host/services/stand_in_random_service.h"
#include "host_api/inax_component.h"
#include "host_api/inax_random.h"

namespace {

// Set while this thread builds a class index: look-ups made by the
// constructors of the classes being indexed find no module class.
thread_local bool tBuildingIndex = false;

}  // namespace

StandInHook::StandInHook() {
    factories_[INaxRandom::kInterfaceName] = newStandInRandom;
}

StandInHook::~StandInHook() {
    removeAllServices();
    releaseComponent();
}

bool StandInHook::addService(const std::string& name, INaxUnknown* service) {
    IPtr<INaxUnknown> held(service);
    if (moduleClassFor(name).isValid()) return false;
    std::lock_guard lock(mutex_);
    services_[name] = held;
    return true;
}

bool StandInHook::addServiceFactory(const std::string& name, ServiceFactory factory) {
    if (!factory || moduleClassFor(name).isValid()) return false;
    std::lock_guard lock(mutex_);
    factories_[name] = factory;
    return true;
}

void StandInHook::removeService(const std::string& name) {
    IPtr<INaxUnknown> dropped;  // released outside the lock
    std::lock_guard lock(mutex_);
    factories_.erase(name);
    auto it = services_.find(name);
    if (it == services_.end()) return;
    dropped = it->second;
    services_.erase(it);
}

void StandInHook::removeAllServices() {
    std::map<std::string, IPtr<INaxUnknown>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(services_);
    factories_.clear();
}

bool StandInHook::hasService(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return services_.count(name) != 0 || factories_.count(name) != 0;
}

bool StandInHook::attachComponent(INaxUnknown* object) {
    IPtr<INaxUnknown> holder(object);  // taken first: `object` may be the one attached now
    releaseComponent();
    if (!object) return false;
    void* component = nullptr;
    void* internal = nullptr;
    object->queryInterface(INaxComponent::kInterfaceName, &component, false);
    object->queryInterface(INaxCompInternal::kInterfaceName, &internal, false);
    if (!component || !internal) return false;

    componentHolder_ = holder;
    component_ = static_cast<INaxComponent*>(component);
    internal_ = static_cast<INaxCompInternal*>(internal);
    component_->attach(this);

    std::vector<std::string> names;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, service] : services_)
            names.push_back(name);
        for (const auto& [name, factory] : factories_)
            names.push_back(name);
    }
    for (const std::string& name : names) {
        if (moduleClassFor(name).isValid()) {
            releaseComponent();
            return false;
        }
    }
    return true;
}

void StandInHook::releaseComponent() {
    {
        std::lock_guard lock(indexMutex_);
        index_.clear();
        indexBuilt_ = false;
    }
    component_ = nullptr;
    internal_ = nullptr;
    componentHolder_.release();
}

bool StandInHook::ensureIndex() {
    if (tBuildingIndex || !component_) return false;
    {
        std::lock_guard lock(indexMutex_);
        if (indexBuilt_) return true;
    }
    // Built outside the lock: the constructors of the classes being indexed
    // take the module's own locks (its translator), which other threads
    // hold while they look a service up here, so holding the index lock
    // across the build could deadlock. Two threads may both build; the
    // first to finish keeps its index.
    ModuleClassIndex built;
    tBuildingIndex = true;
    built.build(component_, internal_);
    tBuildingIndex = false;
    std::lock_guard lock(indexMutex_);
    if (!indexBuilt_) {
        index_ = std::move(built);
        indexBuilt_ = true;
    }
    return true;
}

NaxID StandInHook::moduleClassFor(const std::string& interfaceName) {
    if (!ensureIndex()) return NaxID();
    std::lock_guard lock(indexMutex_);
    return index_.resolve(interfaceName);
}

INaxUnknown* StandInHook::makeModuleObject(const std::string& interfaceName, void** iface) {
    const NaxID id = moduleClassFor(interfaceName);
    if (!id.isValid() || !component_) return nullptr;
    INaxUnknown* object = nullptr;
    component_->createInstance(id, &object);
    if (!object) return nullptr;
    void* found = nullptr;
    object->queryInterface(interfaceName.c_str(), &found, false);
    if (!found) {
        IPtr<INaxUnknown> discard(object);
        return nullptr;
    }
    if (iface) *iface = found;
    return object;
}

IPtr<INaxUnknown> StandInHook::createModuleObject(const std::string& interfaceName, void** iface) {
    return IPtr<INaxUnknown>(makeModuleObject(interfaceName, iface));
}

int StandInHook::createInstance(const NaxID*, const LumCString*, void**) {
    // No host classes can be created yet.
    return 0;
}

int StandInHook::lookUp(const LumCString* interfaceName, void** out) {
    if (!interfaceName || interfaceName->isEmpty() || !out) return 0;
    IPtr<INaxUnknown> service;
    ServiceFactory factory = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = services_.find(interfaceName->c_str());
        if (it != services_.end()) service = it->second;
        auto made = factories_.find(interfaceName->c_str());
        if (made != factories_.end()) factory = made->second;
    }
    if (!service && factory) {
        // Handed over with count 0, like a module object made on request.
        void* found = nullptr;
        if (!factory(&found) || !found) return 0;
        *out = found;
        return 1;
    }
    if (service) {
        void* found = nullptr;
        service->queryInterface(interfaceName->c_str(), &found, false);
        if (found) *out = found;
        return found ? 1 : 0;
    }
    // Handed over with count 0: the module caller that keeps it adds the reference.
    void* found = nullptr;
    if (!makeModuleObject(interfaceName->c_str(), &found)) return 0;
    *out = found;
    return 1;
}

void StandInHook::increment(int* refCount) {
    incrementCalls_.fetch_add(1, std::memory_order_relaxed);
    std::atomic_ref<int>(*refCount).fetch_add(1, std::memory_order_relaxed);
}

bool StandInHook::decrement(int* refCount) {
    decrementCalls_.fetch_add(1, std::memory_order_relaxed);
    return std::atomic_ref<int>(*refCount).fetch_sub(1, std::memory_order_acq_rel) == 1;
}
