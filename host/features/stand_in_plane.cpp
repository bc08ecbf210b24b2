#include "host/features/stand_in_plane.h"

#include "geometry/datum_host_features.h"

StandInPlane::StandInPlane() : StandInFeature(hostFeatureClassId(HostFeature::Plane)) {}

bool StandInPlane::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPlane*>(this),
                              INaxPlane::kInterfaceName) ||
           queryFeature(name, context);
}

void StandInPlane::setFromPointNormal(const NaxVector& point, const NaxVector& normal,
                                      const NaxVector& direction, double, double) {
    point_ = point;
    normal_ = normal.normalized();
    direction_ = direction;
}

void StandInPlane::setFromCorners(const NaxVector& corner0, const NaxVector& corner1,
                                  const NaxVector& corner3) {
    point_ = corner0;
    normal_ = (corner1 - corner0).cross(corner3 - corner0).normalized();
    direction_ = (corner1 - corner0).normalized();
}
