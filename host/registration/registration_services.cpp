/*
 * Registers the registration services with a host under their interface names. Most are given as
 * factories that create an object per request, while one is a single object created during
 * registration. The results are joined into one answer, so the caller learns of a refusal but not
 * which service it concerned.
 */
#include "host/registration/registration_services.h"

#include "host/registration/stand_in_aligner.h"
#include "host/registration/stand_in_global_aligner.h"
#include "host/registration/stand_in_global_aligner_projector.h"
#include "host/registration/stand_in_point_grid_projector.h"
#include "host/registration/stand_in_ref_set_sampler.h"
#include "host/services/stand_in_hook.h"

namespace {

template <class Made, class I>
INaxUnknown* made(Made* object, void** iface) {
    *iface = static_cast<I*>(object);
    return static_cast<I*>(object);
}

}  // namespace

bool addRegistrationServices(StandInHook& host) {
    // The lambdas copy this cache, but the copies share one Impl, which outlives this function
    // through them.
    IcpCloudCache cache;
    bool ok = host.addServiceFactory(IAligner::kInterfaceName, [](void** iface) {
        return made<StandInAligner, IAligner>(new StandInAligner, iface);
    });
    // The call stands before && ok, so a refusal does not keep the later services from being
    // offered.
    ok = host.addServiceFactory(IAligner_Input_Points::kInterfaceName, [cache](void** iface) {
        return made<StandInAlignerInputPoints, IAligner_Input_Points>(
            new StandInAlignerInputPoints(cache), iface);
    }) && ok;
    ok = host.addServiceFactory(IAligner_Input_Scan::kInterfaceName, [cache](void** iface) {
        return made<StandInAlignerInputScan, IAligner_Input_Scan>(
            new StandInAlignerInputScan(cache), iface);
    }) && ok;
    ok = host.addServiceFactory(IAlignmentRefSetSampler::kInterfaceName, [](void** iface) {
        return made<StandInRefSetSampler, IAlignmentRefSetSampler>(new StandInRefSetSampler, iface);
    }) && ok;
    ok = host.addServiceFactory(IPointGridProjector::kInterfaceName, [](void** iface) {
        return made<StandInPointGridProjector, IPointGridProjector>(new StandInPointGridProjector,
                                                                    iface);
    }) && ok;
    ok = host.addServiceFactory(IGlobalAlignerProjector::kInterfaceName, [](void** iface) {
        return made<StandInGlobalAlignerProjector, IGlobalAlignerProjector>(
            new StandInGlobalAlignerProjector, iface);
    }) && ok;
    ok = host.addService(IGlobalAlignerUtil::kInterfaceName, new StandInGlobalAlignerUtil) && ok;
    return ok;
}
