#pragma once
// The stand-in host's point enveler (IPointEnveler, a new one per look-up):
// the surface of triangulateOrientedPoints (oriented_surface.h says how it
// is found) through the object's live points, with the normals given.
// Small pieces, for the flag kDropSmallPieces, are those holding less than
// 1 % of the surface's triangles. The target and the edge limit cap the
// triangles by thinning the points; the quadric threshold has no effect
// (the stand-in does not decimate). The work runs on the module's thread
// count and reports through the object's progress ("INaxProgressObject").
// The mesh's meta information is a copy of the object's information record.

#include "host_api/ipoint_enveler.h"

class StandInPointEnveler : public virtual IPointEnveler {
public:
    static constexpr const char kClassName[] = "StandInPointEnveler";

    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxMesh* envel(INaxPoints* points, int flags, RealPArray* normals, int target,
                    double edgeLimit, int quadricThreshold) override;
};
