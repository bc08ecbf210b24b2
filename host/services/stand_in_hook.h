#pragma once
// The stand-in host's hook (see host/document/stand_in_host.h for the host
// with its point object and neighbourhood search): counts references atomically in each object's
// own field, answers service look-ups from a table of name -> object (removing an entry switches a
// service off) and creates host objects on request. With a module component attached it also
// creates module objects by interface name: a look-up that no service answers creates the module
// class that answers the name (see ModuleClassIndex). No name may be both a service and a module
// class. Some services (the random generator) answer every look-up with a new object.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "frame/iptr.h"
#include "host/services/module_class_index.h"
#include "host_api/nax_host_hook.h"

class INaxComponent;
class INaxCompInternal;

class StandInHook : public INaxHostHook {
public:
    // Answers "INaxRandom" with a new generator on every look-up.
    StandInHook();
    StandInHook(const StandInHook&) = delete;
    StandInHook& operator=(const StandInHook&) = delete;
    virtual ~StandInHook();

    // Offers `service` under `name` (the host keeps one reference); a look-up
    // answers the interface of that name as the service's queryInterface gives
    // it. Refused (false, and the service released) when the attached module
    // creates a class for that name.
    bool addService(const std::string& name, INaxUnknown* service);
    void removeService(const std::string& name);
    void removeAllServices();
    bool hasService(const std::string& name) const;

    // A service that answers each look-up of `name` with a new object (count
    // 0) and its interface in *iface. Removed like a service. A factory may
    // carry state (the objects it makes may share a display, a document).
    using ServiceFactory = std::function<INaxUnknown*(void** iface)>;
    bool addServiceFactory(const std::string& name, ServiceFactory factory);

    void setTestStatus(int status) { testStatus_ = status; }

    // Binds a module component (the INaxUnknown part EntryPoint gave): adds the
    // first reference and attaches it with this hook, which registers its
    // classes. False, with the component released again, when the object is
    // not a component or a service name is also a module class.
    bool attachComponent(INaxUnknown* component);
    // Drops the host's reference on the component.
    void releaseComponent();
    INaxComponent* component() const { return component_; }
    INaxCompInternal* componentInternal() const { return internal_; }

    // The module class created for an interface name, or the null identifier.
    NaxID moduleClassFor(const std::string& interfaceName);
    // Creates that class for the host's own use: the answer holds the first
    // reference; *iface (when given) receives the interface of that name.
    IPtr<INaxUnknown> createModuleObject(const std::string& interfaceName, void** iface = nullptr);
    template <class I>
    IPtr<I> createModuleObject() {
        void* iface = nullptr;
        IPtr<INaxUnknown> holder = createModuleObject(I::kInterfaceName, &iface);
        return IPtr<I>(static_cast<I*>(iface));
    }

    int createInstance(const NaxID* classId, const LumCString* interfaceName, void** out) override;
    int lookUp(const LumCString* interfaceName, void** out) override;
    int testStatus() override { return testStatus_; }
    void increment(int* refCount) override;
    bool decrement(int* refCount) override;

    // Counting calls seen, for tests of who does the counting.
    int incrementCalls() const { return incrementCalls_.load(); }
    int decrementCalls() const { return decrementCalls_.load(); }

private:
    // A new module object answering the name (count 0), its interface in *iface.
    INaxUnknown* makeModuleObject(const std::string& interfaceName, void** iface);
    // Builds the class index once per attached component; false while it is
    // being built on this thread (constructors that look names up) or
    // without a component.
    bool ensureIndex();

    mutable std::mutex mutex_;
    std::map<std::string, IPtr<INaxUnknown>> services_;
    std::map<std::string, ServiceFactory> factories_;
    IPtr<INaxUnknown> componentHolder_;
    INaxComponent* component_ = nullptr;
    INaxCompInternal* internal_ = nullptr;
    std::mutex indexMutex_;
    ModuleClassIndex index_;
    bool indexBuilt_ = false;
    std::atomic<int> testStatus_{0};
    std::atomic<int> incrementCalls_{0};
    std::atomic<int> decrementCalls_{0};
};
