#include "module/nax_base_component.h"

#include "frame/host_hook.h"
#include "frame/module_seam.h"
#include "frame/query_context.h"
#include "host_api/inax_class_factory.h"
#include "host_api/inax_component_factory.h"
#include "host_api/inax_test_service.h"
#include "host_api/nax_host_hook.h"
#include "module/component_state.h"

bool NaxBaseComponent::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className(), true) ||
           matchInterfaceName(name, context, static_cast<INaxComponent*>(this),
                              INaxComponent::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxCompInternal*>(this),
                              INaxCompInternal::kInterfaceName);
}

void NaxBaseComponent::attach(INaxHostHook* hook) {
    module_seam::setHostHook(hook);
    if (INaxComponentCustomizer* initializer = moduleInitializer()) initializer->initialize();
}

bool NaxBaseComponent::secondStage() {
    INaxComponentCustomizer* initializer = moduleInitializer();
    return initializer ? initializer->secondStage() : false;
}

int NaxBaseComponent::createInstance(const NaxID& id, INaxUnknown** out) {
    if (INaxClassFactory* registry = moduleRegistry()) return registry->createInstance(id, out);
    if (out) *out = nullptr;
    return 0;
}

const NaxID* NaxBaseComponent::componentId() { return &moduleComponentId(); }

int NaxBaseComponent::classCount() {
    INaxClassFactory* registry = moduleRegistry();
    return registry ? registry->count() : 0;
}

bool NaxBaseComponent::firstClass(NaxID* out) {
    INaxClassFactory* registry = moduleRegistry();
    return registry && registry->first(out);
}

bool NaxBaseComponent::nextClass(NaxID* out) {
    INaxClassFactory* registry = moduleRegistry();
    return registry && registry->next(out);
}

const char* NaxBaseComponent::classNameOf(const NaxID& id) {
    INaxClassFactory* registry = moduleRegistry();
    return registry ? registry->factoryName(id) : nullptr;
}

void NaxBaseComponent::runTests(INaxTestService* service) {
    bool& running = componentTestsRunning();
    if (running) return;
    running = true;
    if (service) {
        IterStack<ComponentTest*>& tests = componentTests();
        for (int i = 1; i <= tests.count(); ++i)
            if (ComponentTest* test = tests[i]) service->runTest(test->handle);
    } else if (INaxHostHook* hook = hostHook()) {
        // Asks the host for its test status (never without a hook). Showing
        // "Unable to get test service" and the status's low byte through the
        // host's error service comes with that service's interface.
        hook->testStatus();
    }
    running = false;
}
