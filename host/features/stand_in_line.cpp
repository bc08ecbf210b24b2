#include "host/features/stand_in_line.h"

#include "geometry/datum_host_features.h"

StandInLine::StandInLine() : StandInLine(hostFeatureClassId(HostFeature::Line)) {}

StandInLine::StandInLine(const NaxID& classId) : StandInFeature(classId) {}

bool StandInLine::queryLine(const char* name, void* context) {
    return matchInterfaceName(name, context, static_cast<INaxLine*>(this),
                              INaxLine::kInterfaceName);
}

bool StandInLine::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) || queryLine(name, context) ||
           queryFeature(name, context);
}

void StandInLine::setEnds(const NaxVector& end0, const NaxVector& end1, int, double) {
    ends_[0] = end0;
    ends_[1] = end1;
}
