#include "host/points/stand_in_region_handler.h"

#include "frame/query_context.h"

bool StandInRegionHandler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointRegionHandler*>(this),
                              IPointRegionHandler::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxRegionHandler*>(this),
                              INaxRegionHandler::kInterfaceName);
}

void StandInRegionHandler::init(RealPArray* points, int value, int parameter, RealPArray* normals,
                                int normalsUsable, BitVector* mask) {
    points_ = points;
    value_ = value;
    parameter_ = parameter;
    normals_ = normals;
    normalsUsable_ = normalsUsable;
    mask_ = mask;
    ++inits_;
}

INaxUnknown* StandInRegionHandler::create(void** iface) {
    auto* handler = new StandInRegionHandler;
    *iface = static_cast<IPointRegionHandler*>(handler);
    return static_cast<IPointRegionHandler*>(handler);
}
