/*
 * Translates between host features and datums through two tables indexed by HostFeature. Creation
 * passes a row's class identifier and interface name to the host. The way back reads a feature's
 * class identifier, asks for the matching interface and copies its geometry into a new datum.
 */
#include "geometry/datum_host_features.h"

#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/lum_cstring.h"
#include "geometry/lum_datum_axis.h"
#include "geometry/lum_datum_coordinates.h"
#include "geometry/lum_datum_plane.h"
#include "geometry/lum_datum_point.h"
#include "host_api/inax_coordinate_system.h"
#include "host_api/inax_feature.h"
#include "host_api/inax_line.h"
#include "host_api/inax_plane.h"
#include "host_api/inax_point.h"

namespace {

// Entries follow the HostFeature values and the first six entries of kInterfaceNames;
// createHostFeature uses one index for both tables, so they must be reordered together.
const NaxID kClassIds[6] = {
    NaxID(0xbc72df8e, 0xbd71, 0x4ea7, 0xaf, 0x3c, 0x1f, 0x9c, 0x27, 0x75, 0x21, 0x69),
    NaxID(0xa379d51a, 0xa22a, 0x4995, 0x8e, 0xca, 0x99, 0x0b, 0x12, 0xa7, 0x60, 0x43),
    NaxID(0xd35c98ce, 0x0397, 0x4b42, 0xab, 0x8c, 0x8f, 0x9c, 0x0b, 0x5c, 0x1a, 0xa6),
    NaxID(0x3a04bedf, 0xc767, 0x4a44, 0x9a, 0x7d, 0xc6, 0x86, 0xaf, 0xc4, 0x5a, 0x13),
    NaxID(0xec63ede3, 0x2179, 0x4126, 0x80, 0xc1, 0x30, 0xef, 0x6f, 0xd7, 0x3c, 0xc6),
    NaxID(0x792915d6, 0xdf7a, 0x4b9c, 0xb3, 0x89, 0xba, 0x43, 0x5c, 0x9b, 0x3d, 0x0d),
};

const char* const kInterfaceNames[7] = {
    "INaxPlane",      "INaxLine",        "INaxPoint",
    "INaxTargetLine", "INaxTargetPoint", "INaxCoordinateSystem",
    "INaxFeature",
};

// The result starts as null, so an interface pointer that is never filled in reads as a missing
// part. The cast from void* adjusts nothing, so the pointer stored there must already be an I*.
template <class I>
I* part(INaxFeature* feature) {
    void* found = nullptr;
    feature->queryInterface(I::kInterfaceName, &found, false);
    return static_cast<I*>(found);
}

}  // namespace

const NaxID& hostFeatureClassId(HostFeature row) {
    return kClassIds[static_cast<int>(row)];
}

const char* hostFeatureInterfaceName(int i) {
    return i >= 0 && i < 7 ? kInterfaceNames[i] : nullptr;
}

void* createHostFeature(HostFeature row) {
    const int i = static_cast<int>(row);
    const LumCString name = LumCString::borrowed(kInterfaceNames[i]);
    void* out = nullptr;
    createHostObject(&kClassIds[i], &name, &out);
    return out;
}

void* featurePartOrRelease(INaxUnknown* object, const char* name) {
    if (!object) return nullptr;
    void* found = nullptr;
    object->queryInterface(name, &found, false);
    // The smart pointer lives only for this statement. After a null result for a non-null object,
    // the caller must not use that object again.
    if (!found) IPtr<INaxUnknown> discard(object);  // the first reference, dropped at once
    return found;
}

// The class identifier picks the branch, not the interfaces a feature answers: a target line or
// target point matches no branch and gives null, although it also answers the line or point
// interface. Each branch checks its part before allocating, so a missing interface gives null and
// leaves no datum behind.
LumDatum* datumFromFeature(INaxFeature* feature) {
    if (!feature) return nullptr;
    const NaxID id = feature->classId();
    if (id == hostFeatureClassId(HostFeature::Plane)) {
        INaxPlane* plane = part<INaxPlane>(feature);
        if (!plane) return nullptr;
        return new LumDatumPlane(plane->normal(), plane->point());
    }
    if (id == hostFeatureClassId(HostFeature::Point)) {
        INaxPoint* point = part<INaxPoint>(feature);
        if (!point) return nullptr;
        double xyz[3] = {0.0, 0.0, 0.0};
        point->position(xyz);
        return new LumDatumPoint(xyz[0], xyz[1], xyz[2]);
    }
    if (id == hostFeatureClassId(HostFeature::Line)) {
        INaxLine* line = part<INaxLine>(feature);
        if (!line) return nullptr;
        return new LumDatumAxis(line->direction(), line->start());
    }
    if (id == hostFeatureClassId(HostFeature::CoordinateSystem)) {
        INaxCoordinateSystem* system = part<INaxCoordinateSystem>(feature);
        if (!system) return nullptr;
        return new LumDatumCoordinates(Matrix4(system->xDirection(), system->yDirection(),
                                               system->zDirection(), system->origin()));
    }
    return nullptr;
}
