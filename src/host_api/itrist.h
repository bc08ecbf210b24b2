#pragma once
// ITrist: the host's triangulation under construction ("ITrist", a new one
// per look-up, owned by the caller until a mesh is built from it). An
// algorithm adds triangles by three point indices and tells which edges two
// triangles share; the host builds a mesh from it (IComplex2D::build).
//
// Edge codes. A triangle t (handles from 1) has three edges: edge 0 from
// its first corner to its second, edge 1 from the second to the third,
// edge 2 from the third to the first. Its code is t * 8 + edge * 2 + d,
// where d = 0 runs the edge in the triangle's own direction and d = 1
// reversed (the reversed edge flips bit 0). Codes below 8 name no edge.
// Walking round a triangle: the next edge of the low three bits 0..5 is
// 2, 5, 4, 1, 0, 3 and the previous one 4, 3, 0, 5, 2, 1 (a reversed edge
// walks the triangle backwards).
//
// Point 0 names no point: a triangle with a corner 0 gets a code like any
// other but is left out of the mesh, and joins that touch it are ignored.
//
// Operations in slot order; slots 5 and 6 are additions of this host.

#include "frame/nax_object.h"

class BitVector;
class IRealPArray;
class IScan;

class ITrist : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ITrist";

    // slot 0: Adds the triangle (a, b, c) of point indices; answers the code
    // of its edge 0 in its own direction (t * 8).
    virtual int addTriangle(int a, int b, int c) = 0;
    // slot 1: The edges of the two codes are one edge of the surface, run
    // the same way: `first` from p to q and `second` from p to q (a code
    // with bit 0 set runs its edge reversed). Ignored when either names no
    // edge of a triangle added here, or a triangle with a corner 0.
    virtual void join(int first, int second) = 0;
    // slot 2: The next edge round the same triangle (see above).
    virtual int nextEdge(int code) = 0;
    // slot 3: The previous edge round the same triangle.
    virtual int previousEdge(int code) = 0;
    // slot 4: A new empty BitVector (count 0: the caller owns it).
    virtual BitVector* newBitVector() = 0;
    // slot 5: The arrays the point indices name (1-based): positions, with
    // their colours when the array has colours, and normals (null: none).
    // Held (one reference each) until the mesh is built.
    virtual void setPoints(IRealPArray* positions, IRealPArray* normals) = 0;
    // slot 6: The scan whose points the triangles join (not held): the mesh
    // built turns its faces, all alike, to face that scan's scanner when
    // most of their area faces away from it.
    virtual void setScan(IScan* scan) = 0;
};
