#pragma once
// INaxMesh: the host's mesh object, the model of a document object of type
// "Polygon" (its model part "GenModel"), made by name ("INaxMesh": a new,
// empty mesh per look-up, count 0). It keeps vertices (positions with their
// colours and normals), triangles and its meta information.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "host_api/nax_points_info.h"

class BitVector;
class IComplex2D;
class IRealPArray;
class INaxMeshTriangles;
class INaxTriangleSelection;

class INaxMesh : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxMesh";

    // slot 0: Takes the built mesh's vertices and triangles in place of its
    // own (the enveler passes 0 and 1). False for null.
    virtual bool takeTriangulation(IComplex2D* mesh, int a, int b) = 0;
    // slot 1: After the mesh changed: its derived values (box) follow.
    virtual void update() = 0;
    // slot 2: Sets a display option (Envel passes 4); kept, no effect on
    // the data.
    virtual void setOption(int option) = 0;
    // slot 3: Its triangle structure (inax_mesh_triangles.h), owned by the
    // mesh and the same object for the mesh's life.
    virtual INaxMeshTriangles* triangleStructure() = 0;
    // slot 4: Its triangle selection, owned by the mesh and the same object
    // for the mesh's life; replacing the mesh's data selects no triangle.
    virtual INaxTriangleSelection* triangleSelection() = 0;
    // slot 5: 1 when the mesh is complete: the faces' neighbours across
    // their edges are known; 0 while they are not (a triangulation's
    // answer, IPointEnveler, leaves them to completeMesh).
    virtual int isComplete() = 0;
    // slot 6: Finds the faces' neighbours (the callers pass 1).
    virtual void completeMesh(int flag) = 0;
    // slot 7: After the mesh changed: its derived values (box) and display
    // follow.
    virtual void refreshMesh() = 0;
    // slot 8: The vertex positions as a point array (1-based, borrowed; the
    // mesh's own copy, refreshed by each call).
    virtual IRealPArray* vertices() = 0;
    // slot 9: `out` := with kind 4 the vertices that are corners of a
    // triangle, with any other kind every vertex (1-based).
    virtual void vertexMask(BitVector& out, int kind) = 0;
    // slot 10: A set of the mesh's triangles (bit t for triangle t, numbered
    // as the triangle structure numbers them; borrowed, and it follows the
    // mesh): with kind 3 every triangle of the mesh, with kind 4 the
    // selected triangles (those of the triangle selection). Null for any
    // other kind.
    virtual const BitVector* triangleSet(int kind) = 0;
    // slot 11: The mesh's meta information: the information record of the
    // data it was made from (a point object's record, NaxPointsInfo: state
    // value, sample ratio, placement relative to the source file's frame,
    // reload box), which a point object made from the mesh takes over. A
    // mesh made from no point object holds the default record. Never null;
    // lives with the mesh and stays when its data are replaced.
    virtual const NaxPointsInfo* metaInfo() = 0;
    // slot 12: The unit normal of every vertex (1-based, indexed like
    // `vertices`; borrowed, the mesh's own copy, refreshed by each call):
    // the vertices' own normals, or, for a mesh whose vertices have none,
    // the area-weighted mean of the normals of the triangles around each
    // vertex (the zero vector for a vertex of no triangle or of triangles
    // without area).
    virtual IRealPArray* vertexNormals() = 0;
};
