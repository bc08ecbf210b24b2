// The noise calculator over the stand-in host's octree and fitter: the mean
// absolute deviation of noisy planes, the sample count and repeatability.

#include "modifiers/complex0d_noise_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "support/normal_shapes.h"

namespace {

class NoiseTest : public ModifierTest {
protected:
    // The set refers to the point array, so it is released first, and both go before the base
    // takes the host down.
    void TearDown() override {
        set_.release();
        points_.reset();
        ModifierTest::TearDown();
    }
    // The fixture owns the points and the set; the returned pointer is borrowed, and the next call
    // replaces both.
    IComplex0D* over(const NormalShape& shape, BitVector* exclusion = nullptr) {
        points_.reset(pointArrayOf(shape));
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), exclusion, nullptr, 0);
        return set_.get();
    }
    std::unique_ptr<FloatPArray> points_;
    IPtr<IComplex0D> set_;
};

TEST_F(NoiseTest, NoisyPlanesGiveTheMeanAbsoluteDeviation) {
    // 100 x 100 points on a 1 m square: spacing 1 cm.
    const double spacing = 0.01;
    for (double share : {0.001, 0.01, 0.1}) {
        const double sigma = share * spacing;
        Complex0D_NoiseCalculator noise;
        ASSERT_TRUE(noise.setInput(over(planeShape(10000, 1.0, sigma, 9))));
        // The mean absolute deviation of a normal distribution is sigma * sqrt(2 / pi), about
        // 0.798 sigma: a share of 0.01 gives sigma 0.0001 and expects about 0.00008, within a
        // tenth.
        const double expected = sigma * std::sqrt(2.0 / std::numbers::pi);
        EXPECT_NEAR(noise.compute(2000), expected, 0.1 * expected) << share;
    }
}

TEST_F(NoiseTest, SamplesAreAtMostTheLivePointsAndRepeatable) {
    const NormalShape plane = planeShape(2500, 1.0, 0.001, 4);
    BitVector exclusion(10);
    for (int i = 51; i <= plane.size(); ++i)
        exclusion.set(i);  // 50 live points
    Complex0D_NoiseCalculator noise;
    ASSERT_TRUE(noise.setInput(over(plane, &exclusion)));
    const double few = noise.compute(50);
    EXPECT_GT(few, 0.0);
    // With 50 live points, 1000 is cut to 50 and the same points are sampled, so the results are
    // compared exactly and not within a tolerance.
    EXPECT_EQ(noise.compute(1000), few) << "k above the live count is lowered to it";
    EXPECT_EQ(noise.compute(50), few) << "two calls agree";
    // No samples, like no input below, answers 0 instead of dividing by zero.
    EXPECT_EQ(noise.compute(0), 0.0);
    EXPECT_FALSE(noise.setInput(set_.get())) << "a second input is refused";
    Complex0D_NoiseCalculator none;
    EXPECT_EQ(none.compute(10), 0.0);
}

}  // namespace
