/*
 * Puts a placement into a mesh's own vertices as an undoable step. The placed copies go into a
 * step, whose first swap trades them for the mesh's arrays, and the step then joins the history
 * holding the old ones.
 */
#include "host/mesh/mesh_placement_bake.h"

#include <utility>

#include "frame/query_context.h"
#include "host/io/cloud_placement.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/point_history.h"

void bakeMeshPlacement(StandInMesh& mesh, const Matrix4& placement, PointHistory& history) {
    if (placement.isIdentity()) return;
    // The vertices as placed: the same rule as a save as placed.
    ScanCloud placed;
    placed.positions = mesh.data().positions;
    placed.normals = mesh.data().normals;
    placeCloud(placed, placement);
    IPtr<IHistoryItem> step(
        new MeshPlacementBake(&mesh, std::move(placed.positions), std::move(placed.normals)));
    // Swapped before it is added, so the history receives a step whose next swap is the undo.
    step->swap(true);
    history.add(step.get());
}

MeshPlacementBake::MeshPlacementBake(StandInMesh* mesh, std::vector<double> positions,
                                     std::vector<double> normals)
    : mesh_(mesh), positions_(std::move(positions)), normals_(std::move(normals)) {}

bool MeshPlacementBake::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

bool MeshPlacementBake::swap(bool) {
    if (!mesh_) return false;
    // The redo flag is ignored because both directions are the same trade.
    mesh_->exchangeVertices(positions_, normals_);
    return true;
}
