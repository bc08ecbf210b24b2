/*
 * Gives the target line its identifier and its queries. The chain joins queryLine and queryFeature
 * but leaves out INaxFeatureExt, although the object inherits that interface.
 */
#include "host/features/stand_in_target_line.h"

#include "geometry/datum_host_features.h"

StandInTargetLine::StandInTargetLine() : StandInLine(hostFeatureClassId(HostFeature::TargetLine)) {}

bool StandInTargetLine::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxTargetLine*>(this),
                              INaxTargetLine::kInterfaceName) ||
           queryLine(name, context) || queryFeature(name, context);
}
