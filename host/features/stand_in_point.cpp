/*
 * Implements the point feature around one stored position, which is also the answer to every
 * projection. A derived class passes its own identifier to the second constructor and reuses
 * queryPoint in its chain.
 */
#include "host/features/stand_in_point.h"

#include "geometry/datum_host_features.h"

StandInPoint::StandInPoint() : StandInPoint(hostFeatureClassId(HostFeature::Point)) {}

StandInPoint::StandInPoint(const NaxID& classId) : StandInFeature(classId) {}

bool StandInPoint::queryPoint(const char* name, void* context) {
    return matchInterfaceName(name, context, static_cast<INaxPoint*>(this),
                              INaxPoint::kInterfaceName);
}

bool StandInPoint::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) || queryPoint(name, context) ||
           matchInterfaceName(name, context, static_cast<INaxFeatureExt*>(this),
                              INaxFeatureExt::kInterfaceName) ||
           queryFeature(name, context);
}

// xyz must point to three doubles; they are copied, so the array need not outlive the call.
void StandInPoint::setPosition(const double* xyz) {
    position_.set(xyz[0], xyz[1], xyz[2]);
}

void StandInPoint::position(double* xyz) const {
    xyz[0] = position_.x;
    xyz[1] = position_.y;
    xyz[2] = position_.z;
}

void StandInPoint::project(const NaxVector& point, NaxVector& nearest, NaxVector* normal) {
    nearest = position_;
    // A point equal to the position hands normalized() a zero vector, so the normal is then
    // whatever that answers.
    if (normal) *normal = (point - position_).normalized();
}

void StandInPoint::boundingBox(NaxVector& min, NaxVector& max) {
    min.minWith(position_);
    max.maxWith(position_);
}
