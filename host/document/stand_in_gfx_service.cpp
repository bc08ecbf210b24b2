#include "host/document/stand_in_gfx_service.h"

#include "frame/query_context.h"

bool StandInGfxService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGenGfxService*>(this),
                              IGenGfxService::kInterfaceName);
}

Matrix4 StandInGfxService::viewTransform(int from, int to, INaxDocObject*, int view) {
    record_.add("viewTransform " + std::to_string(from) + " " + std::to_string(to) + " " +
                std::to_string(view));
    return Matrix4();
}
