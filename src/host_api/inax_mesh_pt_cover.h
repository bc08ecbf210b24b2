#pragma once
// INaxMeshPtCover: the host's sampler of a mesh surface, a service looked up
// by name: points spread over the mesh's triangles evenly by area.
//
// Operations in slot order.

#include "frame/nax_object.h"

class RealPArray;

class INaxMeshPtCover : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxMeshPtCover";

    // slot 0: Appends `count` points on the surface of `mesh` (an object
    // answering "INaxMesh") to `positions`, and, when `normals` is given, the
    // unit normal of each point's triangle to `normals` (one entry per
    // appended point, appended after the entries it holds). The points come
    // from a fixed seed: the same mesh and count give the same points. No
    // point for a null mesh, one without area, or `count` < 1. Answers the
    // number of points appended.
    virtual int cover(INaxUnknown* mesh, RealPArray* positions, RealPArray* normals, int count) = 0;
};
