#pragma once
// The stand-in host's mesh as built from a triangulation ("IComplex2D"):
// the triangles of a StandInTrist without a corner 0 (or a corner beyond
// its point array) become the faces; the points they name become the
// vertices, in the order of their indices, with their positions, colours
// and normals; the joins whose two edges run between the same points
// become the faces' neighbours (a join touching a left-out triangle, or an
// edge joined already, is ignored). When the triangulation was told the
// scan of its points and the faces, weighted by their area, face away from
// its scanner more than towards it, every face is turned round (corners 1
// and 2 swapped) and its neighbours with it: a grid's triangles are wound
// one way, which faces the scanner or not by the hand of the grid.

#include "frame/iptr.h"
#include "host/mesh/mesh_data.h"
#include "host/mesh/stand_in_trist.h"
#include "host_api/icomplex2d.h"

class StandInComplex2D : public virtual IComplex2D {
public:
    static constexpr const char kClassName[] = "StandInComplex2D";

    // The host's answer to a look-up of "IComplex2D": a new, empty one.
    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A triangulation that is not the stand-in's is refused.
    bool build(ITrist* triangulation, int columns, ProgressCallbackBase* progress,
               BitVector* scratch) override;
    void finalize(int a, int b, int c, int d, int e) override;
    int triangleCount() override { return static_cast<int>(data_.faceCount()); }

    const MeshData& data() const { return data_; }
    // What became of the joins of the last build: kept as neighbours,
    // ignored as touching a left-out triangle, as running between other
    // points, or as joining an edge joined already.
    struct JoinCounts {
        int kept = 0, leftOut = 0, mismatched = 0, repeated = 0;
    };
    const JoinCounts& joinCounts() const { return joins_; }
    // Hands the data over (this mesh is empty afterwards).
    MeshData takeData();

private:
    MeshData data_;
    JoinCounts joins_;
    IPtr<StandInTrist> triangulation_;
};
