/*
 * Makes graphics tools objects on request and answers interface queries on them; the objects hold
 * no state of their own.
 */
#include "host/services/stand_in_gfx_tools.h"

#include "frame/query_context.h"

bool StandInGfxTools::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGfxTools*>(this),
                              IGfxTools::kInterfaceName);
}

INaxUnknown* StandInGfxTools::create(void** iface) {
    auto* tools = new StandInGfxTools();
    *iface = static_cast<IGfxTools*>(tools);
    // The result and *iface point to the same object, seen through different base classes.
    return tools;
}
