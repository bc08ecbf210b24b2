// The reference-point sampler over the stand-in host's octree and fitters:
// how many points it chooses, that it prefers curved points, that two runs
// choose the same points, and what it does without input or candidates.

#include "modifiers/complex0d_ref_point_sampler.h"

#include <gtest/gtest.h>

#include "shape_set_test.h"

namespace {

class RefPointSamplerTest : public ShapeSetTest {};

TEST_F(RefPointSamplerTest, ChoosesScoredPointsTheSameEachRun) {
    // A tight sphere (high scores) beside a plane (score 0).
    NormalShape shape = sphereShape(1000, 0.05, 0, 0, 0, 0.0);
    shape.add(planeShape(1000, 2.0, 0.0), 0, 0, 1.0);
    Complex0D_RefPointSampler sampler;
    EXPECT_EQ(sampler.result()->getNumSet(), 0);  // the shared empty set
    sampler.sample(5);
    ASSERT_TRUE(sampler.setInput(setOf(shape)));
    EXPECT_FALSE(sampler.setInput(set_.get()));
    sampler.sample(0);
    EXPECT_EQ(sampler.result()->getNumSet(), 0);

    sampler.sample(20);
    const BitVector first = *sampler.result();
    EXPECT_EQ(first.getNumSet(), 20);
    for (int p = 1001; p <= 2000; ++p)
        EXPECT_FALSE(first.isSet(p)) << "plane point " << p;
    // The same choice again: nothing new is added.
    sampler.sample(20);
    EXPECT_EQ(*sampler.result(), first);
}

TEST_F(RefPointSamplerTest, FewCandidatesAreAllTaken) {
    // 8 n >= N: every live point is looked at; each far point has too few
    // neighbours, so only the cluster's points can be chosen.
    NormalShape shape = sphereShape(2000, 0.05, 0, 0, 0, 0.0);
    for (int i = 0; i < 5; ++i) {
        NormalShape far;
        far.xyz = {100.0 + 50 * i, 0, 0};
        far.normals = {0, 0, 1};
        shape.add(far, 0, 0, 0);
    }
    Complex0D_RefPointSampler sampler;
    ASSERT_TRUE(sampler.setInput(setOf(shape)));
    sampler.sample(5000);
    EXPECT_EQ(sampler.result()->getNumSet(), 2000);
    for (int p = 2001; p <= 2005; ++p)
        EXPECT_FALSE(sampler.result()->isSet(p));
}

}  // namespace
