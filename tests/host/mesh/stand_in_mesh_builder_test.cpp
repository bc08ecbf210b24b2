// The host's mesh builder: shared corners merged, triangles whose corners
// merged dropped, no mesh without a triangle.

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/mesh/stand_in_mesh_builder.h"

namespace {

StandInMesh* meshOf(INaxUnknown* object) {
    void* found = nullptr;
    if (object) object->queryInterface(StandInMesh::kClassName, &found, false);
    return static_cast<StandInMesh*>(found);
}

TEST(StandInMeshBuilder, MergesSharedCornersAndDropsDegenerateTriangles) {
    IPtr<StandInMeshBuilder> builder(new StandInMeshBuilder());
    ASSERT_TRUE(builder->start(1, 1e-10, 0));
    // Two triangles sharing an edge (corners repeated, one 1e-12 off), and
    // one whose corners merge.
    const double corners[9][3] = {{0, 0, 0}, {1, 0, 0},         {0, 1, 0},
                                  {1, 0, 0}, {1, 1, 0},         {0, 1 + 1e-12, 0},
                                  {5, 5, 5}, {5, 5, 5 + 1e-11}, {6, 5, 5}};
    for (const auto& c : corners)
        builder->vertex(c[0], c[1], c[2], 0);
    IPtr<INaxUnknown> made(builder->finish(0, 1e-10));
    StandInMesh* mesh = meshOf(made.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->triangleCount(), 2);
    EXPECT_EQ(mesh->data().faces, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 2}));

    // Nothing left: no mesh.
    builder->vertex(0, 0, 0, 0);
    builder->vertex(0, 0, 0, 0);
    builder->vertex(1, 0, 0, 0);
    EXPECT_EQ(builder->finish(0, 1e-10), nullptr);
}

}  // namespace
