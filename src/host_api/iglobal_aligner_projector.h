#pragma once
// IGlobalAlignerProjector: projects points onto a source object (made by
// name, "IGlobalAlignerProjector": a new projector per look-up).
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class INaxMesh;
class INaxPoints;
class INaxScan;
class NaxVectorArray;

class IGlobalAlignerProjector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGlobalAlignerProjector";

    // slot 0: The source: a point object's live points (`flags` must be 0)
    // with the largest projection distance. False for null.
    virtual bool setPoints(INaxPoints* points, int flags, double maxDistance) = 0;
    // slot 1: The source: a scan's valid points.
    virtual bool setScan(INaxScan* scan, double maxDistance) = 0;
    // slot 2: The source: a mesh's triangles.
    virtual bool setMesh(INaxMesh* mesh, double maxDistance) = 0;
    // slot 3: For every point i of `points` (in the source's coordinates):
    // Q[i] := the nearest point of the source (for a mesh, on its
    // triangles) and bit i of `hits` set when that point is no farther than
    // the maximum distance; Q[i] := the point itself otherwise. Q and hits
    // are replaced. False without a source, and when the user stopped the
    // projection (Q and hits then empty).
    virtual bool project(NaxVectorArray* points, NaxVectorArray* projections, BitVector* hits) = 0;
};
