// The reference-point sampling records: the sampler made by name over the
// view of a point object (its live points) or of bare positions (less the
// points left out) chooses the points asked for, never a deleted or left
// out one.

#include "tools/point_ref_point_sampling.h"

#include "host_api/icomplex0d.h"
#include "modifiers/icomplex0d_ref_point_sampler.h"
#include "tools_fixture.h"

namespace {

TEST_F(ToolTest, ReferencePointsOfAnObjectOrOfPositions) {
    const NormalShape plane = planeShape(2500, 1.0, 0.0);
    IPtr<StandInPoints> points = shapeObject(plane);
    const int n = points->pointCount();
    for (int i = 1; i <= n; i += 3)
        points->deletedBits()->set(i);
    BitVector leftOut(n);
    for (int i = 2; i <= n; i += 2)
        leftOut.set(i);

    struct Case {
        const char* name;
        std::unique_ptr<PointRefPointSampling> record;
        const BitVector* skipped;
    };
    Case cases[2];
    cases[0] = {"a point object", std::make_unique<PointRefPointSampling>(points.get()),
                points->deletedBits()};
    cases[1] = {"positions and a subset",
                std::make_unique<PointRefPointSampling>(points->positions(), &leftOut), &leftOut};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.record->sampler(), nullptr) << "made by its interface name";
        ASSERT_NE(c.record->view().set(), nullptr);
        EXPECT_EQ(c.record->view().set()->points(), points->positions());
        c.record->sample(20);
        const BitVector* chosen = c.record->result();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->getNumSet(), 20);
        chosen->forEachMember(1, [&](int i) {
            EXPECT_FALSE(c.skipped->isSet(i)) << i;
            EXPECT_LE(i, n);
            return true;
        });
    }
}

}  // namespace
