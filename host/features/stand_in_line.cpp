/*
 * Implements the line feature on two stored ends, from which projection and box are worked out on
 * demand. queryLine stands apart so that a derived class can offer INaxLine without the geometry
 * interface.
 */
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
           matchInterfaceName(name, context, static_cast<INaxFeatureExt*>(this),
                              INaxFeatureExt::kInterfaceName) ||
           queryFeature(name, context);
}

void StandInLine::setEnds(const NaxVector& end0, const NaxVector& end1, int, double) {
    ends_[0] = end0;
    ends_[1] = end1;
}

void StandInLine::project(const NaxVector& point, NaxVector& nearest, NaxVector* normal) {
    const NaxVector along = ends_[1] - ends_[0];
    const double length2 = along.lengthSquared();
    // The foot may lie beyond the ends, as the factor is not clamped: ends (0, 0, 0) and (2, 0, 0)
    // with point (3, 1, 0) give 6 / 4 = 1.5 and foot (3, 0, 0). End 0 stands when the length is
    // zero, which avoids a division by zero.
    nearest = ends_[0];
    if (length2 > 0.0) nearest = ends_[0] + along * (dotProduct(point - ends_[0], along) / length2);
    if (normal) *normal = (point - nearest).normalized();
}

void StandInLine::boundingBox(NaxVector& min, NaxVector& max) {
    for (const NaxVector& end : ends_) {
        // The ends are merged into the box already in min and max, so the caller must initialise
        // both.
        min.minWith(end);
        max.maxWith(end);
    }
}
