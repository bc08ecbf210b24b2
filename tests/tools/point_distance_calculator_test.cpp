// The distance calculator tool on stand-in point objects: pairs and their
// count, placements by transforms, the selection of the points within the
// limit, normals computed only where missing, pairs before prepare.

#include "tools/point_distance_calculator.h"

#include <cfloat>

#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "support/grid_points.h"
#include "tools_fixture.h"

namespace {

IPtr<StandInPoints> grid(int side, double h, double z) {
    return gridPoints(side, h, z);
}

class DistanceCalculatorTest : public ToolTest {};

TEST_F(DistanceCalculatorTest, PairsPlacementsAndSelections) {
    IPtr<StandInPoints> a = grid(20, 0.05, 0.0);
    IPtr<StandInPoints> b = grid(20, 0.05, 0.1);
    IPtr<StandInPoints> c = grid(20, 0.05, 0.3);
    INaxPoints* objects[] = {a.get(), b.get(), c.get()};
    const Matrix4 identity[3];
    PointDistanceCalculator calculator;
    EXPECT_FALSE(calculator.setObjects(objects, identity, 0));
    ASSERT_TRUE(calculator.setObjects(objects, identity, 3));
    EXPECT_FALSE(calculator.setObjects(objects, identity, 3)) << "once";

    // Before prepare: every point, no limit.
    DistanceInfo before;
    calculator.computePair(&before, 1, 2, nullptr);
    EXPECT_EQ(before.count(), 400);
    EXPECT_NEAR(before.average(), 0.1, 1e-6);
    EXPECT_FALSE(calculator.lastPairTransformed());

    auto* up = new FloatPArray(400);
    for (int i = 0; i < 400; ++i)
        up->appendXYZ(0.0, 0.0, 2.0);  // not unit: recomputing would change it
    b->setNormals(up, true);
    EXPECT_FALSE(a->hasNormals());
    calculator.prepare(DBL_MAX, 1.0, false);
    EXPECT_TRUE(a->hasNormals());
    EXPECT_TRUE(c->hasNormals());
    double n[3];
    b->normals()->getDoubles(7, n);
    EXPECT_EQ(n[2], 2.0) << "normals only where missing";

    DistanceInfo all;
    calculator.computeAll(&all);
    EXPECT_EQ(all.count(), 6 * 400) << "3 objects give 6 pairs";

    // allPoints: the selection becomes the points within the limit.
    PointDistanceCalculator limited;
    ASSERT_TRUE(limited.setObjects(objects, identity, 3));
    limited.prepare(0.2, 1.0, true);
    DistanceInfo near;
    limited.computePair(&near, 1, 3, nullptr);
    EXPECT_EQ(near.count(), 0);
    EXPECT_EQ(a->selectedBits()->getNumSet(), 0);
    limited.computePair(&near, 1, 2, nullptr);
    EXPECT_EQ(a->selectedBits()->getNumSet(), 400);

    // Different transforms: a transformed copy, the object untouched.
    Matrix4 placed[3];
    placed[1] = Matrix4::translation(NaxVector(0.0, 0.0, -0.1));
    PointDistanceCalculator moved;
    ASSERT_TRUE(moved.setObjects(objects, placed, 3));
    DistanceInfo zero;
    moved.computePair(&zero, 1, 2, nullptr);
    EXPECT_TRUE(moved.lastPairTransformed());
    EXPECT_EQ(zero.count(), 400);
    EXPECT_NEAR(zero.maximum(), 0.0, 1e-6) << "b placed onto a";
    double p[3];
    a->positions()->getDoubles(1, p);
    EXPECT_EQ(p[2], 0.0);
}

}  // namespace
