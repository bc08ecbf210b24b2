/*
 * Fills the hook's table of services when the host is constructed, and passes requests by class
 * identifier on to the feature factory. Services come in two forms: addServiceFactory registers a
 * function that makes the object at look-up, while addService registers one object made here, so
 * whatever state that object has is shared by its callers.
 */
#include "host/document/stand_in_host.h"

#include "host/features/feature_factory.h"
#include "host/features/stand_in_feature_modifier.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/io/stand_in_temporary_files.h"
#include "host/mesh/mesh_services.h"
#include "host/points/stand_in_disk_obj.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_region_handler.h"
#include "host/registration/registration_services.h"
#include "host/search/neighbourhood_services.h"
#include "host/services/stand_in_gfx_tools.h"
#include "host/services/stand_in_nurb_utils.h"
#include "host/services/stand_in_phase_service.h"
#include "host/services/stand_in_region_fitter.h"
#include "runtime/lum_progress_split.h"

namespace {

// A new split of the current progress range per look-up; its step answers
// false once the user cancelled.
INaxUnknown* newProgressSplit(void** iface) {
    // The split goes out twice, through iface as INaxProgressSplit and as the return value. iface
    // is untyped, so the cast has to happen before the pointer is stored.
    auto* split = new LumProgressSplit;
    *iface = static_cast<INaxProgressSplit*>(split);
    return split;
}

}  // namespace

StandInHost::StandInHost() {
    addServiceFactory(INaxPoints::kInterfaceName, StandInPoints::create);
    // The helpers can already register on this host, because the StandInHook base is complete
    // before this body runs and StandInHost adds no fields of its own.
    addNeighbourhoodServices(*this);
    addServiceFactory(INaxDiskObj::kInterfaceName, StandInDiskObj::createEmpty);
    addGridServices(*this);
    addMeshServices(*this);
    addRegistrationServices(*this);
    addServiceFactory(IPointRegionHandler::kInterfaceName, StandInRegionHandler::create);
    addService(IPhaseService::kInterfaceName, new StandInPhaseService);
    addService(INaxFeatureModifier::kInterfaceName, new StandInFeatureModifier);
    addService(INurbUtils::kInterfaceName, new StandInNurbUtils);
    addServiceFactory(IGfxTools::kInterfaceName, StandInGfxTools::create);
    addServiceFactory(IRegionFitter::kInterfaceName, StandInRegionFitter::create);
    addServiceFactory(INaxProgressSplit::kInterfaceName, newProgressSplit);
    addService(ITemporaryFiles::kInterfaceName, new StandInTemporaryFiles);
}

int StandInHost::createInstance(const NaxID* classId, const LumCString* interfaceName, void** out) {
    return createStandInFeature(classId, interfaceName, out);
}
