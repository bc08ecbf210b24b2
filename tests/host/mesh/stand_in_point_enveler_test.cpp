// The stand-in host's point enveler as a command calls it: the live points
// of a point object become the vertices of a new mesh that the object
// builder takes, complete once asked; nothing to triangulate answers null.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/document/stand_in_object_builder.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/mesh/stand_in_point_enveler.h"
#include "host/points/stand_in_points.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

class PointEnvelerTest : public PagedTest {};

// n points over a sphere of radius 5 with outward normals (in a separate
// array, as the merge hands them over).
IPtr<StandInPoints> spherePoints(int n, IPtr<DoublePArray>& normals) {
    IPtr<StandInPoints> points(new StandInPoints);
    auto* positions = new DoublePArray(n);
    normals = new DoublePArray(n);
    const double golden = std::acos(-1.0) * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - z * z);
        const NaxVector d(r * std::cos(golden * i), r * std::sin(golden * i), z);
        positions->append(NaxVector(5 * d.x, 5 * d.y, 5 * d.z));
        normals->append(d);
    }
    points->setPositions(positions);
    return points;
}

TEST_F(PointEnvelerTest, TheLivePointsBecomeACompleteMeshTheBuilderTakes) {
    IPtr<DoublePArray> normals;
    IPtr<StandInPoints> points = spherePoints(2000, normals);
    points->deletedBits()->set(7);
    IPtr<StandInPointEnveler> enveler(new StandInPointEnveler);
    EXPECT_EQ(enveler->envel(points.get(), 93, nullptr, 0, 0.0, 0), nullptr)
        << "no normals given and none on the object";

    IPtr<INaxMesh> made(enveler->envel(points.get(), 93, normals.get(), 0, 0.0, 0));
    ASSERT_TRUE(made);
    auto* mesh = dynamic_cast<StandInMesh*>(made.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 1999) << "the deleted point is no vertex";
    NaxVector gone;
    points->positions()->get(7, gone);
    for (int v = 0; v < mesh->vertexCount(); ++v)
        EXPECT_FALSE(mesh->data().positions[3 * v] == gone.x &&
                     mesh->data().positions[3 * v + 1] == gone.y);
    EXPECT_EQ(mesh->isComplete(), 0);
    mesh->completeMesh(1);
    EXPECT_EQ(mesh->isComplete(), 1);
    // A closed surface of genus 0 (F = 2 V - 4; the hole of the deleted
    // point closed too): every edge of every face has its neighbour.
    EXPECT_EQ(mesh->triangleCount(), 2 * 1999 - 4);
    EXPECT_EQ(mesh->data().neighbours.size(), 3u * static_cast<size_t>(mesh->triangleCount()));
    EXPECT_EQ(std::count(mesh->data().neighbours.begin(), mesh->data().neighbours.end(), -1), 0);
    mesh->refreshMesh();
    EXPECT_NEAR(mesh->box().maxExtent(), 10.0, 0.1);

    IPtr<StandInObjectBuilder> builder(new StandInObjectBuilder);
    builder->create(nullptr, LumWString("Merged"), 1);
    EXPECT_TRUE(builder->setGeometry(made.get()));
    ASSERT_NE(builder->commit(1), nullptr);
}

TEST_F(PointEnvelerTest, TargetAndEdgeLimitCapTheTriangles) {
    IPtr<DoublePArray> normals;
    IPtr<StandInPoints> points = spherePoints(4000, normals);
    IPtr<StandInPointEnveler> enveler(new StandInPointEnveler);
    for (auto [target, edges, cap] : {std::tuple{1000, 0.0, 1000}, std::tuple{0, 3000.0, 1000},
                                      std::tuple{2000, 1500.0, 500}}) {
        IPtr<INaxMesh> made(enveler->envel(points.get(), 125, normals.get(), target, edges, 0));
        ASSERT_TRUE(made);
        const int triangles = dynamic_cast<StandInMesh*>(made.get())->triangleCount();
        EXPECT_LE(triangles, cap);
        EXPECT_GT(triangles, cap / 3);
    }
}

TEST_F(PointEnvelerTest, TooFewPointsGiveNull) {
    IPtr<DoublePArray> normals;
    IPtr<StandInPoints> points = spherePoints(2, normals);
    IPtr<StandInPointEnveler> enveler(new StandInPointEnveler);
    EXPECT_EQ(enveler->envel(points.get(), 93, normals.get(), 0, 0.0, 0), nullptr);
    EXPECT_EQ(enveler->envel(nullptr, 93, normals.get(), 0, 0.0, 0), nullptr);
}

}  // namespace
