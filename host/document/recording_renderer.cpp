/*
 * Answers interface look-ups for the renderer, trying the class name first and the interface name
 * second.
 */
#include "host/document/recording_renderer.h"

#include "frame/query_context.h"

bool RecordingRenderer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGfxRenderer*>(this),
                              IGfxRenderer::kInterfaceName);
}
