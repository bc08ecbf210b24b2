#pragma once
// NaxBaseComponent: the module's component object, the host's handle on the
// module. Through INaxComponent the host attaches it (installing the host
// hook and registering the module's classes) and creates objects; through
// INaxCompInternal it reads the component's identity, enumerates the
// registered classes and runs the module's tests. The component is not
// enumerable: listing its names yields nothing.

#include "host_api/inax_component.h"

class NaxBaseComponent : public INaxComponent, public INaxCompInternal {
public:
    static constexpr const char kName[] = "CloudOpsComponent";
    static constexpr const char kBuildStamp[] = "2011-10-27 17:52";

    // When the host drops the component, the module lets go of every host
    // object it cached (the translator, service pointers) while the hook
    // still reaches the host: nothing the module caches may be released
    // after the host that made it is gone.
    ~NaxBaseComponent() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "NaxBaseComponent"; }

    // INaxComponent
    void attach(INaxHostHook* hook) override;
    bool secondStage() override;
    int createInstance(const NaxID& id, INaxUnknown** out) override;
    const char* buildStamp() override { return kBuildStamp; }

    // INaxCompInternal
    void reserved0() override {}
    void reserved1() override {}
    const NaxID* componentId() override;
    const char* componentName() override { return kName; }
    int classCount() override;
    bool firstClass(NaxID* out) override;
    bool nextClass(NaxID* out) override;
    const char* classNameOf(const NaxID& id) override;
    bool reserved9() override { return true; }
    // With a service, hands it each registered test in order. Without one,
    // shows "Unable to get test service" through the host's error service,
    // then the host's test status as one character (only when a hook is
    // installed). A call made while another runs returns at once.
    void runTests(INaxTestService* service) override;
};
