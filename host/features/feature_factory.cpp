/*
 * Creates a feature object from a class identifier. The identifier picks the row, the interface
 * name must be that row's, and the new object then answers for the interface itself.
 */
#include "host/features/feature_factory.h"

#include <cstring>

#include "frame/iptr.h"
#include "geometry/datum_host_features.h"
#include "host/features/stand_in_coordinate_system.h"
#include "host/features/stand_in_plane.h"
#include "host/features/stand_in_target_line.h"
#include "host/features/stand_in_target_point.h"

namespace {

INaxUnknown* newFeature(HostFeature row) {
    switch (row) {
        case HostFeature::Plane:
            return static_cast<INaxPlane*>(new StandInPlane);
        case HostFeature::Line:
            return static_cast<INaxLine*>(new StandInLine);
        case HostFeature::Point:
            return static_cast<INaxPoint*>(new StandInPoint);
        case HostFeature::TargetLine:
            return static_cast<INaxTargetLine*>(new StandInTargetLine);
        case HostFeature::TargetPoint:
            return static_cast<INaxTargetPoint*>(new StandInTargetPoint);
        case HostFeature::CoordinateSystem:
            return static_cast<INaxCoordinateSystem*>(new StandInCoordinateSystem);
    }
    return nullptr;
}

}  // namespace

int createStandInFeature(const NaxID* classId, const LumCString* interfaceName, void** out) {
    if (!classId || !interfaceName || !out) return 0;
    // The bound and the cast rely on HostFeature running from 0 to 5; a new row needs a higher
    // bound and a case in newFeature.
    for (int i = 0; i < 6; ++i) {
        const auto row = static_cast<HostFeature>(i);
        if (*classId != hostFeatureClassId(row)) continue;
        if (std::strcmp(interfaceName->c_str() ? interfaceName->c_str() : "",
                        hostFeatureInterfaceName(i)) != 0)
            return 0;
        INaxUnknown* object = newFeature(row);
        // *out must hold the pointer to the named interface, which under virtual inheritance can
        // differ from the INaxUnknown pointer.
        void* found = nullptr;
        object->queryInterface(hostFeatureInterfaceName(i), &found, false);
        if (!found) {
            // The object starts with count 0, so taking and dropping one reference deletes it.
            IPtr<INaxUnknown> discard(object);
            return 0;
        }
        *out = found;
        return 1;
    }
    return 0;
}
