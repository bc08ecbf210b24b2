/*
 * Implements the plane feature, set either from a point and a normal or from three corners. Both
 * setters leave a point and a normalised normal, which is all projection needs; fromCorners_
 * decides whether the box is bounded.
 */
#include "host/features/stand_in_plane.h"

#include <cfloat>

#include "geometry/datum_host_features.h"

StandInPlane::StandInPlane() : StandInFeature(hostFeatureClassId(HostFeature::Plane)) {}

bool StandInPlane::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPlane*>(this),
                              INaxPlane::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxFeatureExt*>(this),
                              INaxFeatureExt::kInterfaceName) ||
           queryFeature(name, context);
}

void StandInPlane::setFromPointNormal(const NaxVector& point, const NaxVector& normal,
                                      const NaxVector& direction, double, double) {
    point_ = point;
    normal_ = normal.normalized();
    direction_ = direction;
    fromCorners_ = false;
}

void StandInPlane::setFromCorners(const NaxVector& corner0, const NaxVector& corner1,
                                  const NaxVector& corner3) {
    point_ = corner0;
    normal_ = (corner1 - corner0).cross(corner3 - corner0).normalized();
    direction_ = (corner1 - corner0).normalized();
    fromCorners_ = true;
    corners_[0] = corner0;
    corners_[1] = corner1;
    // Completes the parallelogram: corners (0, 0, 0), (2, 0, 0) and (0, 1, 0) give (2, 1, 0) here,
    // with normal (0, 0, 1).
    corners_[2] = corner1 + corner3 - corner0;
    corners_[3] = corner3;
}

void StandInPlane::project(const NaxVector& point, NaxVector& nearest, NaxVector* normal) {
    // Subtracts the signed distance from the plane along normal_, which is correct only while
    // normal_ has length 1.
    nearest = point - normal_ * dotProduct(point - point_, normal_);
    if (normal) *normal = normal_;
}

void StandInPlane::boundingBox(NaxVector& min, NaxVector& max) {
    if (!fromCorners_) {
        // The unbounded box overwrites what the caller passed, whereas the corners below are
        // merged into it.
        min.set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        max.set(FLT_MAX, FLT_MAX, FLT_MAX);
        return;
    }
    for (const NaxVector& corner : corners_) {
        min.minWith(corner);
        max.maxWith(corner);
    }
}
