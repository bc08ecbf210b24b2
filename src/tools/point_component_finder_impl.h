#pragma once
// PointComponentFinderImpl: the context that PointComponentFinder and
// PointSphereEvaluator share: the attached host object, the set the finder
// works on, the point-set view it reads, the finder itself and the snapshot
// of a plane or cylinder pick. Point objects, scans and meshes are bound.
//
// A scan's sets convert to and from the finder's (point-array numbering)
// through its data object (IScan::pointsInMask, maskOfPoints): the picked
// set (the scan's selection, all points when none is selected) is the
// working set, and the points outside the scan's active set take no part.
//
// A mesh is worked on through its triangle structure (INaxMeshTriangles):
// the finder's points are the mesh's vertices, each with the normal of the
// last valid triangle (ascending) that uses it; vertices of no valid
// triangle take no part; the picked set is the vertices of the selected
// triangles (all used vertices when none is selected). Sets handed back to
// the host are sets of triangles, lent by the structure's scratch pool and
// given back to it (never deleted here). The context holds the structure
// with a reference of its own, so its lent sets stay valid to the end.
#include <memory>
#include <vector>

#include "analysis/complex0d_component_finder.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "geometry/plane.h"
#include "modifiers/complex0d_nbhd.h"

class INaxMesh;
class INaxMeshTriangles;
class INaxPoints;
class INaxScan;
class IScan;

class PointComponentFinderImpl {
public:
    PointComponentFinderImpl() = default;
    PointComponentFinderImpl(const PointComponentFinderImpl&) = delete;
    PointComponentFinderImpl& operator=(const PointComponentFinderImpl&) = delete;
    ~PointComponentFinderImpl();

    // The kinds of object a context binds.
    enum class Kind { Points, Scan, Mesh };
    // A new context bound to the object's point object, scan or mesh (see
    // attachPoints, attachScan, attachMesh); null when the object is
    // refused.
    static std::unique_ptr<PointComponentFinderImpl> bound(INaxUnknown* object, Kind kind);

    // Binds a point object: a copy of its point-set view, its live
    // selection as the working set.
    bool attachPoints(INaxPoints* points);
    // Binds a scan: a view of its own over the scan's positions less the
    // inactive points, the picked set as the working set.
    bool attachScan(INaxScan* scan);
    // Binds a mesh: a view of its own over the vertex array less the
    // vertices of no valid triangle, the normals from the triangles, the
    // picked set as the working set.
    bool attachMesh(INaxMesh* mesh);
    // The scan's data object (null without a scan).
    IScan* scanData() const;
    // Scan: the picked set := the scan's selection in point numbering
    // (empty when nothing is selected).
    void refillPickedFromScan();
    // Mesh: the picked set := the vertices of the selected triangles.
    void refillPickedFromMesh();
    // Mesh: the triangle selection := the valid triangles with a vertex in
    // the working set (all triangles when it holds every vertex, none when
    // it is empty).
    void writeSelectionToMesh();
    // Mesh: the sets in resultSets_ go back to the pool, then each set i
    // of `sets` (vertices) becomes the set of the valid triangles whose
    // first labelled corner carries label i (a vertex takes the last set
    // that holds it).
    void transferToMesh(const DynArray<BitVector*>& sets);
    // Empties resultSets_: a mesh's sets go back to its pool, a scan's are
    // deleted.
    void dropResultSets();
    // The positions the finder reads (point object, scan or mesh).
    const RealPArray* positions() const;
    // Builds the finder anew (the previous one goes): progress, the working
    // set less the deleted points, init with the object's normals; an
    // object without normals that is wholly worked on gets the finder's.
    bool buildFinder();
    // The finder, built first when there is none (null when it cannot be).
    Complex0D_ComponentFinder* builtFinder();

    INaxPoints* pointSet_ = nullptr;          // not owned
    INaxScan* scan_ = nullptr;                // not owned
    INaxMesh* mesh_ = nullptr;                // not owned
    IPtr<INaxMeshTriangles> meshTriangles_;   // mesh: its triangle structure
    BitVector* workSet_ = nullptr;            // the object's selection, or pickedSet_
    IPtr<FloatPArray> meshNormals_;           // mesh: a normal per vertex
    std::unique_ptr<BitVector> pickedSet_;    // scan or mesh: its selected points
    std::unique_ptr<BitVector> excludedSet_;  // scan or mesh: the points taking no part
    IPtr<IComplex0D> complex_;
    std::unique_ptr<Complex0D_ComponentFinder> finder_;
    DynArray<BitVector*> resultSets_;
    std::vector<int> vertexLabels_;  // mesh: the set claiming each vertex, 0 none
    std::unique_ptr<Complex0D_Nbhd> nbhd_;
    std::unique_ptr<BitVector> selection_;
    Plane plane_;
};
