/*
 * Gives the target point its identifier and its queries. Besides its own interface the chain
 * offers INaxPoint and INaxFeature; the inherited INaxFeatureExt is left out.
 */
#include "host/features/stand_in_target_point.h"

#include "geometry/datum_host_features.h"

StandInTargetPoint::StandInTargetPoint()
    : StandInPoint(hostFeatureClassId(HostFeature::TargetPoint)) {}

bool StandInTargetPoint::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxTargetPoint*>(this),
                              INaxTargetPoint::kInterfaceName) ||
           queryPoint(name, context) || queryFeature(name, context);
}
