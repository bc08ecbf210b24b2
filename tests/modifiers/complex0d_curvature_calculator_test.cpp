// The curvature calculator over the stand-in host's octree and fitters: the
// value on a sphere against its true curvature, 0 on a plane and for points
// with too few neighbours, the cap at 1, excluded points, the scales, and
// the same values on one and on eight threads.

#include "modifiers/complex0d_curvature_calculator.h"

#include <gtest/gtest.h>

#include "shape_set_test.h"

#include <cmath>
#include <vector>

namespace {

class CurvatureCalculatorTest : public ShapeSetTest {
protected:
    // Every live point's value after compute(scale), in point order.
    std::vector<float> values(const NormalShape& shape, int scale) {
        Complex0D_CurvatureCalculator calculator;
        EXPECT_TRUE(calculator.setInput(setOf(shape)));
        calculator.compute(scale);
        std::vector<float> result;
        calculator.workingSelection()->forEachMember(0, [&](int i) {
            result.push_back(calculator.curvature(i));
            return true;
        });
        EXPECT_EQ(static_cast<int>(result.size()), shape.size());
        return result;
    }
};

// The value a principal curvature k maps to.
double mapped(double k) {
    return 0.5 * std::log10(1.0 + 99.0 * std::min(k, 1.0));
}

TEST_F(CurvatureCalculatorTest, SphereOfRadiusTwoGivesItsCurvature) {
    const NormalShape sphere = sphereShape(4000, 2.0, 1.0, -2.0, 3.0, 0.0);
    Complex0D_CurvatureCalculator calculator;
    ASSERT_TRUE(calculator.setInput(setOf(sphere)));
    calculator.compute(1);
    const BitVector* live = calculator.workingSelection();
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->getNumSet(), sphere.size());
    const double expected = mapped(0.5);
    live->forEachMember(0, [&](int i) {
        EXPECT_NEAR(calculator.curvature(i), expected, 0.02 * expected) << "point " << i;
        return true;
    });
    // The fitted normals went into the octree's normal array.
    const RealPArray* normals = calculator.octree()->normals();
    ASSERT_NE(normals, nullptr);
    EXPECT_GE(normals->size(), sphere.size());
}

// The pass polls for no cancel; one seen before or after it leaves every
// value as it was before the computation.
TEST_F(CurvatureCalculatorTest, ACancelLeavesTheValuesAsTheyWere) {
    const NormalShape sphere = sphereShape(4000, 2.0, 0.0, 0.0, 0.0, 0.01);
    for (const bool during : {false, true}) {
        SCOPED_TRACE(during ? "cancelled during the pass" : "cancelled before the pass");
        Complex0D_CurvatureCalculator calculator;
        ASSERT_TRUE(calculator.setInput(setOf(sphere)));
        calculator.compute(0);
        std::vector<float> before;
        for (int i = 1; i <= sphere.size(); ++i)
            before.push_back(calculator.curvature(i));
        // During: the pass's first report (halfway through the points)
        // cancels; before: the user has cancelled already.
        auto* sink = new modifier_fakes::CancelWindow(during ? 0.2f : 2.0f, 3.0f);
        host().addService(INaxProgress::kInterfaceName, sink);
        calculator.setProgressSink(true);
        if (!during) sink->update(2.5f);
        calculator.compute(3);
        EXPECT_TRUE(sink->cancelled());
        for (int i = 1; i <= sphere.size(); ++i)
            ASSERT_EQ(calculator.curvature(i), before[static_cast<size_t>(i - 1)]) << i;
        host().removeService(INaxProgress::kInterfaceName);
    }
}

TEST_F(CurvatureCalculatorTest, PlaneCapAndSparsePoints) {
    struct Case {
        const char* name;
        NormalShape shape;
        double expected;
    };
    NormalShape sparse = planeShape(400, 1.0, 0.0);
    // Three points far from everything: each has 3 or fewer neighbours.
    NormalShape far;
    far.xyz = {50, 50, 50, 50.001, 50, 50, 50, 50.001, 50};
    far.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    sparse.add(far, 0, 0, 0);
    const Case cases[] = {
        {"plane", planeShape(2000, 1.0, 0.0), 0.0},
        // Radius 0.01: curvature 100, capped at 1, which maps to 1.
        {"tiny sphere", sphereShape(2000, 0.01, 0, 0, 0, 0.0), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> v = values(c.shape, 0);
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_NEAR(v[i], c.expected, 1e-3) << "point " << i;
    }
    const std::vector<float> v = values(sparse, 0);
    ASSERT_EQ(static_cast<int>(v.size()), sparse.size());
    for (size_t i = v.size() - 3; i < v.size(); ++i)
        EXPECT_EQ(v[i], 0.0f) << "point " << i;
}

TEST_F(CurvatureCalculatorTest, ExcludedPointsScalesAndSecondInput) {
    const NormalShape sphere = sphereShape(1500, 1.0, 0, 0, 0, 0.0);
    for (int i = 1; i <= 100; ++i)
        exclusion_.set(i);
    Complex0D_CurvatureCalculator calculator;
    IComplex0D* set = setOf(sphere);
    EXPECT_EQ(calculator.curvature(5), 0.0f);  // before setInput
    ASSERT_TRUE(calculator.setInput(set));
    EXPECT_FALSE(calculator.setInput(set));
    EXPECT_EQ(calculator.curvature(200), 0.0f);  // before compute
    EXPECT_EQ(calculator.curvature(-1), 0.0f);
    EXPECT_EQ(calculator.curvature(sphere.size() + 100), 0.0f);

    const std::pair<int, int> scales[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {7, 3}};
    for (const auto& [scale, index] : scales) {
        SCOPED_TRACE(scale);
        calculator.compute(scale);
        EXPECT_EQ(calculator.chosenRadius(), calculator.radius(index));
        for (int i = 1; i <= 100; ++i)
            ASSERT_EQ(calculator.curvature(i), 0.0f) << "excluded point " << i;
        const int live = calculator.workingSelection()->nextSet(100);
        EXPECT_NEAR(calculator.curvature(live), mapped(1.0), 0.02);
    }
    EXPECT_LT(calculator.radius(0), calculator.radius(3));
}

TEST_F(CurvatureCalculatorTest, SameValuesOnOneAndEightThreads) {
    NormalShape shape = sphereShape(3000, 1.5, 0, 0, 0, 0.01);
    shape.add(planeShape(3000, 3.0, 0.01), 0, 0, 2.0);
    thread_seam::setProcessorCount(1);
    const std::vector<float> one = values(shape, 2);
    thread_seam::setProcessorCount(8);
    const std::vector<float> eight = values(shape, 2);
    EXPECT_EQ(one, eight);
    int positive = 0;
    for (float v : one)
        positive += v > 0.0f;
    EXPECT_GT(positive, shape.size() / 3);
}

}  // namespace
