/*
 * Makes a region handler through the host, fills it with a point object's positions, deleted bits
 * and, where present, normals and scan lines, and returns it under its general interface.
 */
#include "tools/point_region_handler_factory.h"

#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "host_api/inax_region_handler.h"
#include "host_api/ipoint_region_handler.h"
#include "modifiers/host_object.h"

bool PointRegionHandlerFactory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointRegionHandlerFactory*>(this),
                              IPointRegionHandlerFactory::kInterfaceName);
}

INaxRegionHandler* PointRegionHandlerFactory::createRegionHandler(INaxPoints* points,
                                                                  bool useNormals, int parameter) {
    if (!points) return nullptr;
    IPtr<IPointRegionHandler> handler = newHostObject<IPointRegionHandler>();
    if (!handler) return nullptr;
    // Normals are passed only when asked for and present. They go in even when not usable, with
    // the flag after them set to 0.
    if (useNormals && points->hasNormals())
        handler->init(points->positions(), 0, parameter, points->normals(),
                      points->normalsUsable() ? 1 : 0, points->deletedBits());
    else
        handler->init(points->positions(), 0, parameter, nullptr, 0, points->deletedBits());
    if (points->hasScanLines()) handler->setScanLines(points->scanLines());
    // A handler that does not answer this interface gives a null result, and no reference is added
    // for the caller.
    QueryCast<INaxRegionHandler> region(handler.get());
    // The caller's reference; the handler lives on when ours goes.
    if (region) region->addRef();
    return region.get();
}
