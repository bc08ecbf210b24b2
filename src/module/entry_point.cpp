// The module's only exported function.

#include "host_api/nax_entry_point.h"

#include "host_api/inax_component_factory.h"
#include "module/component_state.h"
#include "module/nax_base_component.h"

// Answers 1 with the component, or 0 on failure. The first two returns leave the outputs
// untouched, while a null component or an exception clears them; version may be null throughout.
// The pointer handed out is the INaxUnknown reached through INaxComponent.
extern "C" __attribute__((visibility("default"))) int EntryPoint(int* version, void** component) {
    if (!component) return 0;
    INaxComponentFactory* factory = moduleComponentFactory();
    if (!factory) return 0;
    try {
        NaxBaseComponent* made = factory->createComponent();
        if (!made) {
            // No component means no success: clear both outputs.
            if (version) *version = 0;
            *component = nullptr;
            return 0;
        }
        keepComponent(made);
        *component = static_cast<INaxUnknown*>(static_cast<INaxComponent*>(made));
        if (version) *version = kEntryPointVersion;
        return 1;
    } catch (...) {
        // An exception ends here as a plain 0, so none reaches the host through the C interface.
        if (version) *version = 0;
        *component = nullptr;
        return 0;
    }
}
