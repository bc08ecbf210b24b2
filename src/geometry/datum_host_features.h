#pragma once
// The host feature classes the datums become and are built from. Each host
// class has a fixed identifier and is created for one interface name:
//
//   row  host feature        interface name          class identifier
//   0    plane               "INaxPlane"             bc72df8e-bd71-4ea7-af3c-1f9c27752169
//   1    line                "INaxLine"              a379d51a-a22a-4995-8eca-990b12a76043
//   2    point               "INaxPoint"             d35c98ce-0397-4b42-ab8c-8f9c0b5c1aa6
//   3    target line         "INaxTargetLine"        3a04bedf-c767-4a44-9a7d-c686afc45a13
//   4    target point        "INaxTargetPoint"       ec63ede3-2179-4126-80c1-30ef6fd73cc6
//   5    coordinate system   "INaxCoordinateSystem"  792915d6-df7a-4b9c-b389-ba435c9b3d0d
//
// Every host feature also answers "INaxFeature" (the seventh name) with its
// class identifier; a target point also answers "INaxPoint" and a target
// line "INaxLine".

#include "frame/nax_id.h"

class INaxFeature;
class INaxUnknown;
class LumDatum;

enum class HostFeature : int {
    Plane = 0,
    Line = 1,
    Point = 2,
    TargetLine = 3,
    TargetPoint = 4,
    CoordinateSystem = 5,
};

// The class identifier of a row.
const NaxID& hostFeatureClassId(HostFeature row);
// Interface name i: rows 0 to 5 as in the table, 6 "INaxFeature"; null
// outside 0 .. 6.
const char* hostFeatureInterfaceName(int i);

// Asks the host to create a new object of the row's class for the row's
// interface; the interface pointer with count 0, or null.
void* createHostFeature(HostFeature row);
// The object's part answering `name`, or null after releasing the object
// (count 0: the release destroys it).
void* featurePartOrRelease(INaxUnknown* object, const char* name);

// A new datum of a host feature (plane, point, line or coordinate system,
// by its class identifier), owned by the caller; null for anything else.
LumDatum* datumFromFeature(INaxFeature* feature);
