#pragma once
// INaxMeshTriangles: the triangle structure of a host mesh object
// (INaxMesh::triangleStructure): its vertex array, its triangles with their
// corners, validity and normals, and a pool of scratch bit vectors that
// callers borrow for sets of triangles.
//
// Triangles are numbered from 1 (the set `triangles`, bit t for triangle
// t) and vertices from 1 (point i of the vertex array); corner codes are
// t * 8 + 0, 2 or 4, as for every INaxTriangleMesh. A mesh of this host has
// one view of its triangles and vertices: every caller reads the same list
// and the same array.
//
// INaxTriangleSelection: the triangle selection of a host mesh object
// (INaxMesh::triangleSelection): which triangles the user has selected.
//
// Operations in slot order (slots 0 and 1 of INaxMeshTriangles are those of
// INaxTriangleMesh).
#include "host_api/icomplex2d_fast_enveler.h"

class BitVector;
class RealPArray;

class INaxMeshTriangles : public virtual INaxTriangleMesh {
public:
    static constexpr const char kInterfaceName[] = "INaxMeshTriangles";
    // slot 2: The vertex array (points 1..n; colours when the vertices
    // have them). Owned by the mesh; the same array until the mesh's data
    // are replaced.
    virtual RealPArray* vertices() = 0;
    // slot 3: Whether triangle t is a usable triangle: one of the mesh's,
    // its three corners distinct vertices of the array.
    virtual bool isValid(int t) const = 0;
    // slot 4: With code t * 8 and kind 1: the unit normal of triangle t,
    // by the right hand around corners 0, 1, 2, into out[0..2]. False (out
    // untouched) for another kind, an invalid triangle or one of no area.
    virtual bool normal(int code, int kind, double* out) const = 0;
    // slot 5: Borrows an empty scratch bit vector from the pool (it grows
    // as bits are set). The pool keeps it; the borrower gives it back.
    virtual BitVector* takeScratch() = 0;
    // slot 6: Gives a borrowed vector back (emptied). False, and nothing
    // done, for a vector that is not on loan from this pool.
    virtual bool giveBackScratch(BitVector* set) = 0;
    // slot 7: Sets in `out` every vertex of the valid triangles of `set`
    // (a handle of INaxTriangleSelection, or any set of triangles); out's
    // other members stay. Nothing for a null set.
    virtual void addVerticesOf(const BitVector* set, BitVector& out) const = 0;
};

class INaxTriangleSelection : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTriangleSelection";
    // slot 0: Selects no triangle.
    virtual void clear() = 0;
    // slot 1: Selects every triangle of the mesh.
    virtual void selectAll() = 0;
    // slot 2: The selection becomes the triangles of `set` that the mesh
    // has (members beyond its last triangle are dropped).
    virtual void set(const BitVector& set) = 0;
    // slot 3: Whether triangle t is selected.
    virtual bool isSelected(int t) const = 0;
    // slot 4: A handle on the selection: with (4, 1, 0, 0) the set of the
    // selected triangles (bit t), which the triangle structure turns into
    // vertices (INaxMeshTriangles::addVerticesOf); it follows the
    // selection. Null for any other arguments.
    virtual const BitVector* handle(int kind, int a, int b, int c) const = 0;
};
