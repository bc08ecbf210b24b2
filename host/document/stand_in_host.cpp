#include "host/document/stand_in_host.h"

#include "host/features/feature_factory.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/points/stand_in_points.h"
#include "host/search/neighbourhood_services.h"
#include "host/services/stand_in_gfx_tools.h"

StandInHost::StandInHost() {
    addServiceFactory(INaxPoints::kInterfaceName, StandInPoints::create);
    addNeighbourhoodServices(*this);
    addServiceFactory(IGfxTools::kInterfaceName, StandInGfxTools::create);
    addGridServices(*this);
}

int StandInHost::createInstance(const NaxID* classId, const LumCString* interfaceName, void** out) {
    return createStandInFeature(classId, interfaceName, out);
}
