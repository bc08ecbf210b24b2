#pragma once
// IComplex2D: the host's triangle mesh as built from a triangulation
// ("IComplex2D", a new one per look-up, owned by the caller until a mesh
// object takes it, INaxMesh::takeTriangulation).
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class ITrist;
class ProgressCallbackBase;

class IComplex2D : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex2D";

    // slot 0: Builds the mesh from the triangulation: its triangles without
    // a corner 0 become the faces, the points they name the vertices (with
    // their positions, colours and normals, in the order of their indices),
    // the joins the faces' neighbours. `columns` is the size of the
    // caller's per-column memory (a hint), `progress` reports (may be
    // null), `scratch` a set the host may use (may be null). The
    // triangulation is held from now on (one reference). False for a null
    // triangulation or a cancelled progress.
    virtual bool build(ITrist* triangulation, int columns, ProgressCallbackBase* progress,
                       BitVector* scratch) = 0;
    // slot 1: Ends the build; the enveler passes (0, 0, 1, 1, 0). The
    // triangulation is let go.
    virtual void finalize(int a, int b, int c, int d, int e) = 0;
    // slot 2: The number of faces.
    virtual int triangleCount() = 0;
};
