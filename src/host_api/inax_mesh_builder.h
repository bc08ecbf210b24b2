#pragma once
// INaxMeshBuilder: the host's builder of a new triangle mesh from a stream of
// vertices, three consecutive vertices a triangle. Every look-up of
// "INaxMeshBuilder" gives a new builder (the caller owns it).
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxMeshBuilder : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxMeshBuilder";

    // slot 0: Starts a mesh (earlier vertices dropped); vertices closer than
    // `tolerance` become one. `kind` is 1 and `flags` 0 from every caller.
    virtual bool start(int kind, double tolerance, int flags) = 0;
    // slot 1: Adds a vertex; every third one closes a triangle. `flags` is
    // 0 from every caller.
    virtual void vertex(double x, double y, double z, int flags) = 0;
    // slot 2: The new mesh object ("INaxMesh", reference count 0, the caller
    // owns it): the merged vertices and the triangles whose three corners
    // stayed distinct; null when no triangle is left. The builder is empty
    // afterwards. `flags` is 0 and `tolerance` the start's from every caller.
    virtual INaxUnknown* finish(int flags, double tolerance) = 0;
};
