#pragma once
// The stand-in host's hook: counts references atomically in each object's own
// field, answers service look-ups from a table of name -> object (removing an
// entry switches a service off) and creates host objects on request.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "frame/iptr.h"
#include "host_api/nax_host_hook.h"

class StandInHost : public INaxHostHook {
public:
    StandInHost() = default;
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;
    virtual ~StandInHost();

    // Offers `service` under `name` (the host keeps one reference); a look-up
    // answers the interface of that name as the service's queryInterface gives it.
    void addService(const std::string& name, INaxUnknown* service);
    void removeService(const std::string& name);
    void removeAllServices();
    bool hasService(const std::string& name) const;

    void setTestStatus(int status) { testStatus_ = status; }

    int createInstance(const NaxID* classId, const LumCString* interfaceName, void** out) override;
    int lookUp(const LumCString* interfaceName, void** out) override;
    int testStatus() override { return testStatus_; }
    void increment(int* refCount) override;
    bool decrement(int* refCount) override;

    // Counting calls seen, for tests of who does the counting.
    int incrementCalls() const { return incrementCalls_.load(); }
    int decrementCalls() const { return decrementCalls_.load(); }

private:
    mutable std::mutex mutex_;
    std::map<std::string, IPtr<INaxUnknown>> services_;
    std::atomic<int> testStatus_{0};
    std::atomic<int> incrementCalls_{0};
    std::atomic<int> decrementCalls_{0};
};
