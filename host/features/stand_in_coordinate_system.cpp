/*
 * Implements the coordinate-system feature: its interface queries, and axes made perpendicular by
 * one Gram-Schmidt step.
 */
#include "host/features/stand_in_coordinate_system.h"

#include "geometry/datum_host_features.h"

StandInCoordinateSystem::StandInCoordinateSystem()
    : StandInFeature(hostFeatureClassId(HostFeature::CoordinateSystem)) {}

bool StandInCoordinateSystem::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxCoordinateSystem*>(this),
                              INaxCoordinateSystem::kInterfaceName) ||
           queryFeature(name, context);
}

void StandInCoordinateSystem::setAxes(const NaxVector& x, const NaxVector& y) {
    x_ = x.normalized();
    // Needs x_ already normalised, as it removes the part of y along x_: x (2, 0, 0) and y (1, 1,
    // 0) give y_ (0, 1, 0).
    y_ = (y - x_ * dotProduct(y, x_)).normalized();
}
