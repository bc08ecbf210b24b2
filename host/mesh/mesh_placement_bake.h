#pragma once
// A placement baked into a stand-in mesh's vertices, and its undo step.
//
// bakeMeshPlacement moves the vertices where the placement puts them and
// turns their normals, by the rule a save as placed follows
// (host/io/cloud_placement.h); faces, colours and the triangle selection
// stay. The step (MeshPlacementBake) holds the vertices as they were; its
// swap exchanges them with the mesh's (StandInMesh::exchangeVertices), so
// one swap undoes the bake exactly and the next redoes it. It goes to the
// history given (a mesh keeps none of its own: its document object's).

#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host_api/ihistory_item.h"

class PointHistory;
class StandInMesh;

// Nothing for the identity.
void bakeMeshPlacement(StandInMesh& mesh, const Matrix4& placement, PointHistory& history);

class MeshPlacementBake : public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "MeshPlacementBake";

    // The vertices to put in place of the mesh's on the first swap.
    MeshPlacementBake(StandInMesh* mesh, std::vector<double> positions,
                      std::vector<double> normals);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool accepts(INaxUnknown*) override { return true; }
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kPointHistoryState; }

private:
    IPtr<StandInMesh> mesh_;
    std::vector<double> positions_;
    std::vector<double> normals_;
};
