// PointPairAligner: a known rigid offset between two samplings of one
// terrain recovered, the fixed set thinned, no step for no iterations, the
// stops with a scripted aligner, and the mesh sample counts.

#include <cmath>
#include <memory>

#include "geometry/matrix4.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/stand_in_points.h"
#include "runtime/distance_info.h"
#include "scripted_aligner.h"
#include "support/terrain_scans.h"
#include "tools/ipoint_pair_aligner.h"
#include "tools/point_pair_aligner.h"
#include "tools_fixture.h"

namespace {

// A point object of the terrain over a window, every point moved by
// `motion`, with normals.
IPtr<StandInPoints> terrainObject(const TerrainWindow& w, const Matrix4& motion) {
    // The surface is sampled first and moved afterwards, so the stored points are motion *
    // terrain. An aligner that brings this object back onto an unmoved one must therefore find the
    // inverse of the motion.
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(w.rows * w.columns);
    auto* normals = new FloatPArray(w.rows * w.columns);
    for (int r = 0; r < w.rows; ++r)
        for (int c = 0; c < w.columns; ++c) {
            const double x = w.x0 + c * w.spacing, y = w.y0 + r * w.spacing;
            positions->append(motion.transformPoint(NaxVector(x, y, terrainHeight(x, y))));
            // Normals go through transformVector, not transformPoint: a direction turns with the
            // surface but must not pick up the translation.
            normals->append(motion.transformVector(terrainNormal(x, y)));
        }
    points->setPositions(positions);
    points->setNormals(normals, true);
    return points;
}

class PointPairAlignerTest : public ToolTest {
protected:
    // Reaches the concrete class behind the interface, for the checks on leftOutCount() and
    // pointSet().
    PointPairAligner* made(IPointPairAligner* tool) { return asClass<PointPairAligner>(tool); }
};

TEST_F(PointPairAlignerTest, RecoversAKnownOffset) {
    const Matrix4 error = poseError(0.5, 8.0, 2, NaxVector(300, 300, 0));
    // This window spans 0 to 149 * 4.0 = 596 on both axes. The moving one ends at 101 + 99 * 4.3 =
    // 526.7 and 103 + 99 * 4.3 = 528.7, so before its motion every moving point has fixed terrain
    // around it.
    const IPtr<StandInPoints> fixed = terrainObject({0, 0, 150, 150, 4.0}, Matrix4());
    // The moving sampling: other points of the same scene, moved.
    const IPtr<StandInPoints> moving = terrainObject({101, 103, 100, 100, 4.3}, error);
    IPtr<IPointPairAligner> tool = make<IPointPairAligner>();
    ASSERT_TRUE(tool && tool->init(1, 1, 1.0));
    ASSERT_TRUE(tool->addObject(0, static_cast<INaxPoints*>(fixed.get()), Matrix4()));
    ASSERT_TRUE(tool->addObject(1, static_cast<INaxPoints*>(moving.get()), Matrix4()));
    // Index 0 is the fixed set and 1 the moving one; any further index is refused.
    EXPECT_FALSE(tool->addObject(2, static_cast<INaxPoints*>(moving.get()), Matrix4()));
    IPtr<DistanceInfo> info(new DistanceInfo);
    Matrix4 result;
    EXPECT_EQ(&tool->align(result, 50, static_cast<IDistanceInfo*>(info.get())), &result);
    EXPECT_GT(info->count(), 0);
    // A perfect result is the inverse of error, which makes this product the identity; what is
    // left of it is the alignment error.
    const Matrix4 residual = result * error;
    EXPECT_LT(rotationDegrees(residual), 0.05);
    // The shift is measured over a box around the whole scene because a small rotation grows with
    // distance: 0.05 degrees across 600 units is already about 0.52.
    EXPECT_LT(largestShift(residual, NaxVector(0, 0, -100), NaxVector(600, 600, 100)), 0.6);
}

TEST_F(PointPairAlignerTest, ThinsTheFixedSetAndMakesNoStepForNoIterations) {
    auto script = installScriptedAligner(host());
    // The scripted aligner hands out these steps in place of computed ones and records in counts
    // the number of samples each step was given.
    script->steps = {shiftBy(0.5)};
    IPtr<IPointPairAligner> tool = make<IPointPairAligner>();
    ASSERT_TRUE(tool->init(1, 1, 0.1));
    const IPtr<StandInPoints> fixed = terrainObject({0, 0, 400, 500, 1.0}, Matrix4());
    const IPtr<StandInPoints> moving = terrainObject({10, 10, 20, 20, 1.0}, Matrix4());
    tool->addObject(0, static_cast<INaxPoints*>(fixed.get()), Matrix4());
    tool->addObject(1, static_cast<INaxPoints*>(moving.get()), Matrix4());
    Matrix4 result;
    tool->align(result, 0, nullptr);
    EXPECT_TRUE(script->counts.empty()) << "0 iterations make no step";
    EXPECT_EQ(result.identityDeviation(), 0.0);
    // 400 * 500 = 200000 fixed points, of which 50000 are kept. The thinning has happened although
    // no step was made.
    EXPECT_EQ(made(tool.get())->leftOutCount(), 150000);
    tool->align(result, 1, nullptr);
    ASSERT_EQ(script->counts.size(), 1u);
    EXPECT_EQ(script->counts[0], 400) << "all 400 moving points are samples";
    EXPECT_NEAR(result.transformPoint(NaxVector()).x, 0.5, 1e-12);
    // The transform stays until reset; 0 iterations answer it.
    tool->align(result, 0, nullptr);
    EXPECT_NEAR(result.transformPoint(NaxVector()).x, 0.5, 1e-12);
    tool->resetTransform();
    tool->align(result, 0, nullptr);
    EXPECT_EQ(result.identityDeviation(), 0.0);
}

TEST_F(PointPairAlignerTest, StopsAtTheThirdRisingStepAndBelowTheLimit) {
    auto script = installScriptedAligner(host());
    IPtr<IPointPairAligner> tool = make<IPointPairAligner>();
    tool->init(1, 1, 1.0);
    const IPtr<StandInPoints> points = terrainObject({0, 0, 10, 10, 1.0}, Matrix4());
    // One object can serve as both sets, since the steps come from the script and not from the
    // geometry.
    tool->addObject(0, static_cast<INaxPoints*>(points.get()), Matrix4());
    tool->addObject(1, static_cast<INaxPoints*>(points.get()), Matrix4());
    // Deviations 0.25, 0.36, 0.49, 0.64: three rises, the third not applied.
    script->steps = {shiftBy(0.5), shiftBy(0.6), shiftBy(0.7), shiftBy(0.8)};
    Matrix4 result;
    tool->align(result, 10, nullptr);
    EXPECT_EQ(script->counts.size(), 4u);
    // 0.5 + 0.6 + 0.7 = 1.8: the fourth step is computed, since its deviation is needed to see the
    // third rise, but its 0.8 is not added.
    EXPECT_NEAR(result.transformPoint(NaxVector()).x, 1.8, 1e-12);

    script->counts.clear();
    script->steps = {shiftBy(0.5), shiftBy(1e-6), shiftBy(0.1)};
    // Without the reset the run would continue from the 1.8 reached above.
    tool->resetTransform();
    tool->align(result, 10, nullptr);
    // The second step's deviation, 1e-6 squared, is below the limit and ends the run, so the 0.1
    // is never requested. Unlike the third rising step, this last step is still applied, giving
    // 0.500001.
    EXPECT_EQ(script->counts.size(), 2u);
    EXPECT_NEAR(result.transformPoint(NaxVector()).x, 0.500001, 1e-12);
}

TEST_F(PointPairAlignerTest, MeshesGiveSamplesByTheSetsDivisor) {
    IPtr<StandInMesh> mesh(new StandInMesh);
    MeshData data;
    // A 10 by 10 square of two triangles that share the edge between corners 1 and 2.
    data.positions = {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0};
    data.faces = {0, 1, 2, 1, 3, 2};
    mesh->setData(data);
    IPtr<IPointPairAligner> tool = make<IPointPairAligner>();
    // The first two arguments are the divisors of set 0 and set 1. The same mesh goes into both
    // sets, so the differing counts come from the divisors alone.
    tool->init(100, 3, 1.0);
    ASSERT_TRUE(tool->addMesh(0, static_cast<INaxMesh*>(mesh.get()), Matrix4()));
    ASSERT_TRUE(tool->addMesh(1, static_cast<INaxMesh*>(mesh.get()), Matrix4()));
    // Both counts fit 50000 / sqrt(divisor), rounded down: 50000 / 10 = 5000 for 100, and 50000 /
    // 1.73205 = 28867.5, hence 28867, for 3.
    EXPECT_EQ(made(tool.get())->pointSet(0)->positions()->size(), 5000);
    EXPECT_EQ(made(tool.get())->pointSet(1)->positions()->size(), 28867);
}

}  // namespace
