#pragma once
// The module-wide objects behind EntryPoint, made at load in this order:
// the component identifier, the component factory, the class registry and
// the component initializer. None is freed by the module. Module-internal:
// nothing here is exported.

#include "frame/nax_id.h"
#include "runtime/iter_stack.h"

class INaxClassFactory;
class INaxComponentCustomizer;
class INaxComponentFactory;
class NaxBaseComponent;

const NaxID& moduleComponentId();
INaxComponentFactory* moduleComponentFactory();
INaxClassFactory* moduleRegistry();
INaxComponentCustomizer* moduleInitializer();

// The component EntryPoint made last (kept, not owned).
NaxBaseComponent* lastComponent();
void keepComponent(NaxBaseComponent* component);

// A registered test: the handle handed to the host's test service.
struct ComponentTest {
    void* handle = nullptr;
};

// The module's tests in run order (made on first use with room for 20; the
// module registers none) and the flag that keeps runTests from re-entering.
IterStack<ComponentTest*>& componentTests();
bool& componentTestsRunning();

namespace component_seam {

// Replaces the component factory (tests only); answers the previous one.
INaxComponentFactory* replaceComponentFactory(INaxComponentFactory* factory);

}  // namespace component_seam
