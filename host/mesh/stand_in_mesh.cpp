#include "host/mesh/stand_in_mesh.h"

#include <utility>

#include "frame/query_context.h"
#include "host/mesh/oriented_surface.h"
#include "host/mesh/stand_in_complex2d.h"

INaxUnknown* StandInMesh::create(void** iface) {
    auto* mesh = new StandInMesh;
    *iface = static_cast<INaxMesh*>(mesh);
    return mesh;
}

StandInMesh::StandInMesh()
    : triangles_(new StandInMeshTriangles(&data_)),
      selection_(new StandInTriangleSelection(&data_)) {}

StandInMesh::~StandInMesh() {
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
    if (!mesh || !mesh->queryInterface(StandInComplex2D::kClassName, &found, false) || !found)
        return false;
    setData(static_cast<StandInComplex2D*>(found)->takeData());
    return true;
}

void StandInMesh::setData(MeshData data) {
    data_ = std::move(data);
    triangles_->reset();
    selection_->clear();
    update();
}

void StandInMesh::update() {
    box_ = Box3();
    for (size_t i = 0; i + 2 < data_.positions.size(); i += 3)
        box_.extend(NaxVector(data_.positions[i], data_.positions[i + 1], data_.positions[i + 2]));
}

int StandInMesh::isComplete() {
    return data_.neighbours.size() == 3 * data_.faceCount() ? 1 : 0;
}

void StandInMesh::completeMesh(int) {
    joinMeshNeighbours(data_);
}
