#pragma once
// The stand-in host's mesh object ("INaxMesh"), the model of a document
// object of type "Polygon": vertices with their colours and normals, and
// faces (MeshData). It takes its data from a built mesh
// (StandInComplex2D) and keeps the box of its vertices and the display
// options set. Its triangle structure and triangle selection
// (mesh_triangles.h) live as long as it does; new data select no triangle.
// Its meta information (the information record of the point object it was
// made from, or the default record) stays when its data are replaced.

#include <set>

#include "data/points/nax_vector_array.h"
#include "frame/iptr.h"
#include "geometry/box3.h"
#include "host/mesh/mesh_data.h"
#include "host/mesh/mesh_triangles.h"
#include "host_api/inax_mesh.h"

class StandInMesh : public virtual INaxMesh {
public:
    static constexpr const char kClassName[] = "StandInMesh";

    // The host's answer to a look-up of "INaxMesh": a new, empty one.
    static INaxUnknown* create(void** iface);

    StandInMesh();
    StandInMesh(const StandInMesh&) = delete;
    StandInMesh& operator=(const StandInMesh&) = delete;
    ~StandInMesh() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A built mesh that is not the stand-in's is refused (false).
    bool takeTriangulation(IComplex2D* mesh, int a, int b) override;
    void update() override;
    void setOption(int option) override { options_.insert(option); }
    INaxMeshTriangles* triangleStructure() override { return triangles_.get(); }
    INaxTriangleSelection* triangleSelection() override { return selection_.get(); }
    // Complete when every face has its three neighbour entries.
    int isComplete() override;
    // Joins the faces sharing an edge (joinMeshNeighbours).
    void completeMesh(int flag) override;
    void refreshMesh() override { update(); }

    IRealPArray* vertices() override;
    void vertexMask(BitVector& out, int kind) override;
    // Kind 3: the triangle structure's set of all triangles; kind 4: the
    // triangle selection's set.
    const BitVector* triangleSet(int kind) override;
    const NaxPointsInfo* metaInfo() override { return &metaInfo_; }
    IRealPArray* vertexNormals() override;

    const MeshData& data() const { return data_; }
    void setData(MeshData data);
    void setMetaInfo(const NaxPointsInfo& info) { metaInfo_ = info; }
    // Exchanges the vertices' positions and normals with those given (as
    // many vertices, or the normals empty); the faces, the triangle
    // selection and the colours stay. The box follows.
    void exchangeVertices(std::vector<double>& positions, std::vector<double>& normals);
    int vertexCount() const { return static_cast<int>(data_.vertexCount()); }
    int triangleCount() const { return static_cast<int>(data_.faceCount()); }
    // The box of the vertices (empty without one), as of the last update.
    const Box3& box() const { return box_; }
    bool hasOption(int option) const { return options_.count(option) != 0; }

private:
    MeshData data_;
    IPtr<NaxVectorArray> vertexArray_;
    IPtr<NaxVectorArray> normalArray_;
    NaxPointsInfo metaInfo_;
    Box3 box_;
    std::set<int> options_;
    IPtr<StandInMeshTriangles> triangles_;
    IPtr<StandInTriangleSelection> selection_;
};
