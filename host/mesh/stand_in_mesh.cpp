/*
 * Keeps one set of vertex and face arrays and derives the rest from it. New data come in through
 * setData, from a built mesh by way of takeTriangulation, or through exchangeVertices, which
 * changes the vertices alone; both then reset the triangle structure and recompute the box. The
 * triangle structure and the selection work on the same arrays through a pointer to them. Vertices
 * and normals are handed out in arrays the mesh owns and refills on each call.
 */
#include "host/mesh/stand_in_mesh.h"

#include "runtime/bit_vector.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "frame/query_context.h"
#include "host/mesh/oriented_surface.h"
#include "host/mesh/stand_in_complex2d.h"

INaxUnknown* StandInMesh::create(void** iface) {
    auto* mesh = new StandInMesh;
    *iface = static_cast<INaxMesh*>(mesh);
    return mesh;
}

// Both helpers get the address of data_, so new data are moved or swapped into that member and the
// address stays valid for the mesh's life.
StandInMesh::StandInMesh()
    : triangles_(new StandInMeshTriangles(&data_)),
      selection_(new StandInTriangleSelection(&data_)) {}

StandInMesh::~StandInMesh() {
    // A helper that is still referenced elsewhere would outlive data_, whose address it was given,
    // so both are detached before the members go.
    triangles_->detach();
    selection_->detach();
}

bool StandInMesh::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxMesh*>(this),
                              INaxMesh::kInterfaceName);
}

bool StandInMesh::takeTriangulation(IComplex2D* mesh, int, int) {
    void* found = nullptr;
    // The look-up is by the concrete class name, not an interface name, so that the cast from
    // void* below meets the type it expects.
    if (!mesh || !mesh->queryInterface(StandInComplex2D::kClassName, &found, false) || !found)
        return false;
    setData(static_cast<StandInComplex2D*>(found)->takeData());
    return true;
}

void StandInMesh::setData(MeshData data) {
    data_ = std::move(data);
    // The data must be in place first: update reads data_, and the helpers point to it.
    triangles_->reset();
    selection_->clear();
    update();
}

// The caller's vectors hold the old positions and normals afterwards. Empty normals are allowed:
// vertexNormals then computes them from the faces.
void StandInMesh::exchangeVertices(std::vector<double>& positions, std::vector<double>& normals) {
    data_.positions.swap(positions);
    data_.normals.swap(normals);
    // The structure's vertex array follows the positions.
    triangles_->reset();
    update();
}

void StandInMesh::update() {
    // Starting from an empty box lets it shrink when the new vertices take less room.
    box_ = Box3();
    for (size_t i = 0; i + 2 < data_.positions.size(); i += 3)
        box_.extend(NaxVector(data_.positions[i], data_.positions[i + 1], data_.positions[i + 2]));
}

int StandInMesh::isComplete() {
    // Only the number of entries counts, not their values; a mesh without faces and neighbours is
    // complete (0 == 0).
    return data_.neighbours.size() == 3 * data_.faceCount() ? 1 : 0;
}

void StandInMesh::completeMesh(int) {
    joinMeshNeighbours(data_);
}

IRealPArray* StandInMesh::vertices() {
    if (!vertexArray_) vertexArray_ = new NaxVectorArray(16);
    // The same array object is refilled, so a pointer from an earlier call shows the present
    // vertices.
    vertexArray_->clear();
    for (std::size_t k = 0; k + 2 < data_.positions.size(); k += 3)
        vertexArray_->appendDoubles(&data_.positions[k]);
    return vertexArray_.get();
}

const BitVector* StandInMesh::triangleSet(int kind) {
    if (kind == 3) return triangles_->triangles();
    if (kind == 4) return selection_->handle(4, 1, 0, 0);
    return nullptr;
}

IRealPArray* StandInMesh::vertexNormals() {
    if (!normalArray_) normalArray_ = new NaxVectorArray(16);
    normalArray_->clear();
    const std::size_t n = data_.vertexCount();
    // Stored normals count only when there is exactly one per vertex.
    if (data_.normals.size() == 3 * n) {
        for (std::size_t k = 0; k < n; ++k)
            normalArray_->appendDoubles(&data_.normals[3 * k]);
        return normalArray_.get();
    }
    // No normals of their own: each vertex's is the sum of the unnormalised
    // normals (twice the areas) of its faces, made unit length.
    std::vector<NaxVector> sums(n);
    const auto at = [this](std::int32_t v) {
        const double* p = &data_.positions[3 * static_cast<std::size_t>(v)];
        return NaxVector(p[0], p[1], p[2]);
    };
    for (std::size_t f = 0; f < data_.faceCount(); ++f) {
        const std::int32_t* corner = &data_.faces[3 * f];
        // This test comes before at() is used, which would read outside the positions for such a
        // corner.
        if (std::any_of(corner, corner + 3,
                        [n](std::int32_t v) { return v < 0 || static_cast<std::size_t>(v) >= n; }))
            continue;
        // For corners (0,0,0), (2,0,0) and (0,2,0) this is (0,0,4), twice the area of 2, so larger
        // faces weigh more in the sum.
        const NaxVector m = (at(corner[1]) - at(corner[0])).cross(at(corner[2]) - at(corner[0]));
        // One such face would spoil the sums of all three of its vertices.
        if (!std::isfinite(m.length())) continue;
        for (int k = 0; k < 3; ++k)
            sums[static_cast<std::size_t>(corner[k])] += m;
    }
    for (NaxVector& sum : sums) {
        sum.normalize();
        normalArray_->append(sum);
    }
    return normalArray_.get();
}

// Kind 4 marks the vertices that some face uses, any other kind marks them all. Bits count from 1,
// so vertex 0 is bit 1.
void StandInMesh::vertexMask(BitVector& out, int kind) {
    out.clearAll();
    if (kind != 4) {
        out.setAll(static_cast<int>(data_.vertexCount()));
        return;
    }
    for (std::int32_t v : data_.faces)
        if (v >= 0) out.set(v + 1);
}
