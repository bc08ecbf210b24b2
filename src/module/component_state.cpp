/*
 * Holds the module's global objects as file-local variables and hands them out through plain
 * accessor functions. Within this file the globals are initialised in the order written, so the
 * identifier exists before the objects below it. The component pointer starts null and changes
 * when keepComponent is called, with nothing here freeing it.
 */
#include "module/component_state.h"

#include "frame/nax_default_class_factory.h"
#include "module/class_manifest.h"
#include "module/cloud_ops_comp_initializer.h"
#include "module/nax_base_component_fact.h"

namespace {

const NaxID gComponentId = componentIdFromManifest();
NaxBaseComponentFact gComponentFactoryObject;
INaxComponentFactory* gComponentFactory = &gComponentFactoryObject;
INaxClassFactory* gRegistry = NaxDefaultClassFactory::instance();
CloudOpsCompInitializer gInitializerObject;
INaxComponentCustomizer* gInitializer = &gInitializerObject;
NaxBaseComponent* gComponent = nullptr;
bool gTestsRunning = false;

}  // namespace

const NaxID& moduleComponentId() { return gComponentId; }
INaxComponentFactory* moduleComponentFactory() { return gComponentFactory; }
INaxClassFactory* moduleRegistry() { return gRegistry; }
INaxComponentCustomizer* moduleInitializer() { return gInitializer; }

NaxBaseComponent* lastComponent() { return gComponent; }
void keepComponent(NaxBaseComponent* component) { gComponent = component; }

// The stack is built by the first call, not at load, and later calls return the same object.
IterStack<ComponentTest*>& componentTests() {
    static IterStack<ComponentTest*> tests(20);
    return tests;
}

bool& componentTestsRunning() { return gTestsRunning; }

namespace component_seam {

// The new pointer is not checked: null is accepted, and EntryPoint then answers 0.
INaxComponentFactory* replaceComponentFactory(INaxComponentFactory* factory) {
    INaxComponentFactory* previous = gComponentFactory;
    gComponentFactory = factory;
    return previous;
}

}  // namespace component_seam
