/*
 * Implements the component object as a thin layer over the module's shared state. The host first
 * attaches its hook, which also starts the initializer; class creation and enumeration are then
 * passed to the registry, with a fixed answer when there is none. Running tests uses a shared flag
 * against re-entry and falls back to messages through the error service.
 */
#include "module/nax_base_component.h"

#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "frame/module_seam.h"
#include "frame/query_context.h"
#include "host_api/inax_class_factory.h"
#include "host_api/inax_component_factory.h"
#include "host_api/inax_error_service.h"
#include "host_api/inax_test_service.h"
#include "host_api/nax_host_hook.h"
#include "module/component_state.h"
#include "runtime/module_values.h"

NaxBaseComponent::~NaxBaseComponent() {
    module_seam::resetCachedLookups();
}

// The names are tried in turn and the first match ends the search. Each interface is matched with
// a pointer cast to that base, because the two bases sit at different addresses in the object.
bool NaxBaseComponent::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className(), true) ||
           matchInterfaceName(name, context, static_cast<INaxComponent*>(this),
                              INaxComponent::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxCompInternal*>(this),
                              INaxCompInternal::kInterfaceName);
}

void NaxBaseComponent::attach(INaxHostHook* hook) {
    // The hook goes in first, so the initializer already runs with the host reachable.
    module_seam::setHostHook(hook);
    if (INaxComponentCustomizer* initializer = moduleInitializer()) initializer->initialize();
}

bool NaxBaseComponent::secondStage() {
    INaxComponentCustomizer* initializer = moduleInitializer();
    return initializer ? initializer->secondStage() : false;
}

int NaxBaseComponent::createInstance(const NaxID& id, INaxUnknown** out) {
    if (INaxClassFactory* registry = moduleRegistry()) return registry->createInstance(id, out);
    // With no registry the caller still gets a defined output: null, together with the result 0.
    if (out) *out = nullptr;
    return 0;
}

const NaxID* NaxBaseComponent::componentId() {
    return &moduleComponentId();
}

int NaxBaseComponent::classCount() {
    INaxClassFactory* registry = moduleRegistry();
    return registry ? registry->count() : 0;
}

// No position is kept in the component; firstClass and nextClass both rely on the registry to know
// where the walk stands.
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

namespace {

// Shows one message through the host's error service, when it has one.
void showThroughErrorService(const LumWString& message) {
    // The default-constructed pointer looks the service up by itself and tests false when the host
    // has none.
    SPtr<INaxErrorService> errors;
    if (!errors) return;
    int kind = 1;
    errors->show(message, &kind, lumEmptyCString());
}

}  // namespace

void NaxBaseComponent::runTests(INaxTestService* service) {
    bool& running = componentTestsRunning();
    if (running) return;
    running = true;
    if (service) {
        IterStack<ComponentTest*>& tests = componentTests();
        // The stack counts from 1, so the loop includes count(). Null entries are skipped.
        for (int i = 1; i <= tests.count(); ++i)
            if (ComponentTest* test = tests[i]) service->runTest(test->handle);
    } else {
        showThroughErrorService(LumWString(u"Unable to get test service"));
        // The host's test status, shown as one character (its low byte).
        // Without a hook there is no status to ask for.
        if (INaxHostHook* hook = hostHook()) {
            // A status of 321 (0x141) leaves 0x41 after the mask and is shown as "A".
            const int status = hook->testStatus();
            showThroughErrorService(LumWString(static_cast<char>(status & 0xFF)));
        }
    }
    running = false;
}
