#include "host/document/stand_in_host.h"

#include "host/features/feature_factory.h"
#include "host/points/stand_in_points.h"
#include "host/search/neighbourhood_services.h"

StandInHost::StandInHost() {
    addServiceFactory(INaxPoints::kInterfaceName, StandInPoints::create);
    addNeighbourhoodServices(*this);
}

int StandInHost::createInstance(const NaxID* classId, const LumCString* interfaceName, void** out) {
    return createStandInFeature(classId, interfaceName, out);
}
