#pragma once
// IPointEnveler: the host's triangulation of an oriented point set (looked
// up by name): a surface whose vertices are the set's live points and whose
// triangles face the way the points' normals do.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxMesh;
class INaxPoints;
class RealPArray;

class IPointEnveler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointEnveler";

    // Flag bit: drop the small pieces of the surface (those the host's
    // header names small).
    static constexpr int kDropSmallPieces = 0x20;

    // slot 0: Triangulates the live (not deleted) points of `points` with
    // the normals of `normals` (indexed like the positions; null: the
    // object's own). `flags`: kDropSmallPieces, other bits have no effect.
    // A positive `target` caps the number of triangles, a positive
    // `edgeLimit` caps the number of triangle sides (three per triangle);
    // `quadricThreshold` is accepted. The answer is a new mesh (count 0:
    // the caller's first owning pointer holds it) that the object builder
    // takes as geometry; its neighbours are left to completeMesh. Null when
    // nothing could be triangulated or the user cancelled (the object's
    // progress).
    virtual INaxMesh* envel(INaxPoints* points, int flags, RealPArray* normals, int target,
                            double edgeLimit, int quadricThreshold) = 0;
};
