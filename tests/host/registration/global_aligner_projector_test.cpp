// The projector of points onto a source object: nearest points within the
// distance for points and meshes (on the triangles), and the mesh's
// vertices and vertex mask it reads.

#include <gtest/gtest.h>

#include "data/points/nax_vector_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/stand_in_points.h"
#include "host/registration/stand_in_global_aligner_projector.h"
#include "host/services/user_stop.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

class ProjectorTest : public PagedTest {};

TEST_F(ProjectorTest, ProjectsOntoPointsAndMeshTrianglesWithinTheDistance) {
    IPtr<StandInMesh> mesh(new StandInMesh);
    MeshData data;
    data.positions = {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0, 50, 50, 50};
    data.faces = {0, 1, 2, 1, 3, 2};
    mesh->setData(data);
    EXPECT_EQ(mesh->vertices()->size(), 5);
    BitVector mask;
    mesh->vertexMask(mask, 4);
    EXPECT_EQ(mask.getNumSet(), 4) << "the loose vertex is no corner";
    mesh->vertexMask(mask, 0);
    EXPECT_EQ(mask.getNumSet(), 5);

    IPtr<NaxVectorArray> points(new NaxVectorArray(16));
    points->append(NaxVector(3, 4, 0.5));    // above the first triangle
    points->append(NaxVector(7, 6, -0.8));   // below the second
    points->append(NaxVector(20, 20, 0.0));  // too far
    IPtr<NaxVectorArray> projections(new NaxVectorArray(16));
    BitVector hits;
    IPtr<StandInGlobalAlignerProjector> projector(new StandInGlobalAlignerProjector);
    EXPECT_FALSE(projector->project(points.get(), projections.get(), &hits)) << "no source";
    ASSERT_TRUE(projector->setMesh(mesh.get(), 1.0));
    ASSERT_TRUE(projector->project(points.get(), projections.get(), &hits));
    ASSERT_EQ(projections->size(), 3);
    EXPECT_NEAR((projections->point(1) - NaxVector(3, 4, 0)).length(), 0.0, 1e-12);
    EXPECT_NEAR((projections->point(2) - NaxVector(7, 6, 0)).length(), 0.0, 1e-12);
    EXPECT_EQ(hits.getNumSet(), 2);
    EXPECT_FALSE(hits.isSet(3));

    // Onto a point object's live points only.
    IPtr<StandInPoints> cloud(new StandInPoints());
    auto* positions = new FloatPArray(3);
    positions->append(NaxVector(3, 4, 0));
    positions->append(NaxVector(7, 6, 0));
    positions->append(NaxVector(3, 4, 0.4));
    cloud->setPositions(positions);
    cloud->deletedBits()->set(3);
    ASSERT_TRUE(projector->setPoints(cloud.get(), 0, 1.0));
    ASSERT_TRUE(projector->project(points.get(), projections.get(), &hits));
    EXPECT_NEAR((projections->point(1) - NaxVector(3, 4, 0)).length(), 0.0, 1e-6);
    EXPECT_EQ(hits.getNumSet(), 2);
}

// A user's stop, answered at the projection's first check, ends it there:
// the stop is asked once, and the projection answers false with nothing
// projected.
TEST_F(ProjectorTest, AStopAtTheFirstCheckEndsTheProjection) {
    IPtr<StandInPoints> cloud(new StandInPoints());
    auto* positions = new FloatPArray(3);
    positions->append(NaxVector(0, 0, 0));
    positions->append(NaxVector(1, 0, 0));
    cloud->setPositions(positions);
    IPtr<StandInGlobalAlignerProjector> projector(new StandInGlobalAlignerProjector);
    ASSERT_TRUE(projector->setPoints(cloud.get(), 0, 1.0));
    IPtr<NaxVectorArray> points(new NaxVectorArray(16));
    for (int i = 0; i < 3 * StandInGlobalAlignerProjector::kStopCheckEvery; ++i)
        points->append(NaxVector(0.001 * i, 0, 0));
    IPtr<NaxVectorArray> projections(new NaxVectorArray(16));
    BitVector hits;
    static int asked;
    asked = 0;
    setUserStop([] { return ++asked >= 1; });
    EXPECT_FALSE(projector->project(points.get(), projections.get(), &hits));
    setUserStop(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(projections->size(), 0);
    EXPECT_EQ(hits.getNumSet(), 0);
    // Without a stop every point is projected.
    ASSERT_TRUE(projector->project(points.get(), projections.get(), &hits));
    EXPECT_EQ(projections->size(), points->size());
}

// An interrupted program (the host's user stop) stops the index of the
// source between the stages of its build, at whichever ask the stop comes:
// the source is refused, and no projection is made onto what was built.
TEST_F(ProjectorTest, AStopWhileTheSourceIsIndexedLeavesNoSource) {
    IPtr<StandInMesh> mesh(new StandInMesh);
    MeshData data;
    data.positions = {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0};
    data.faces = {0, 1, 2, 1, 3, 2};
    mesh->setData(data);
    IPtr<StandInPoints> cloud(new StandInPoints());
    auto* positions = new FloatPArray(3);
    positions->append(NaxVector(3, 4, 0));
    positions->append(NaxVector(7, 6, 0));
    cloud->setPositions(positions);
    IPtr<NaxVectorArray> points(new NaxVectorArray(16));
    points->append(NaxVector(3, 4, 0.5));
    IPtr<NaxVectorArray> projections(new NaxVectorArray(16));
    BitVector hits;
    static int asked, stopAt;
    setUserStop([] { return ++asked == stopAt; });
    for (const bool onMesh : {false, true}) {
        SCOPED_TRACE(onMesh ? "mesh" : "points");
        IPtr<StandInGlobalAlignerProjector> projector(new StandInGlobalAlignerProjector);
        const auto source = [&] {
            return onMesh ? projector->setMesh(mesh.get(), 1.0)
                          : projector->setPoints(cloud.get(), 0, 1.0);
        };
        asked = stopAt = 0;
        ASSERT_TRUE(source());
        const int asks = asked;
        ASSERT_GE(asks, 2);
        for (stopAt = 1; stopAt <= asks; ++stopAt) {
            SCOPED_TRACE(stopAt);
            asked = 0;
            EXPECT_FALSE(source());
            EXPECT_EQ(asked, stopAt) << "the build ended at the stop";
            stopAt = -stopAt;  // no stop while projecting
            EXPECT_FALSE(projector->project(points.get(), projections.get(), &hits));
            stopAt = -stopAt;
            EXPECT_EQ(projections->size(), 0);
        }
    }
    setUserStop(nullptr);
}

}  // namespace
