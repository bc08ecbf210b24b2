// The crease calculator over the stand-in host's star neighbourhoods: flat
// and smooth surfaces score about 0, noise scores and grows with it; the
// fan orientation on hand-made fans; parallel normals whose dot product
// rounds above 1.

#include "modifiers/complex0d_crease_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "support/normal_shapes.h"

namespace {

// Scores point sets whose creasing is known beforehand, and checks the steps on single fans by
// hand. The scoring tests pass a new array to over(), which keeps it and wraps it in a host set
// for the calculator; compute() then gives one value for the whole set or for a selection. The fan
// tests call orderStar(), triangleNormal() and fanValue() directly, with triangles given as point
// numbers counted from 1.
class CreaseTest : public ModifierTest {
protected:
    void TearDown() override {
        // The set was initialised with a bare pointer to the array, so it is released before the
        // array goes.
        set_.release();
        points_.reset();
        ModifierTest::TearDown();
    }
    // Takes ownership of the array; the returned set stays owned by the fixture, so callers must
    // not release it.
    IComplex0D* over(FloatPArray* points) {
        points_.reset(points);
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, nullptr, 0);
        return set_.get();
    }
    double crease(FloatPArray* points, int k = 2000) {
        Complex0D_CreaseCalculator calculator;
        EXPECT_TRUE(calculator.setInput(over(points)));
        return calculator.compute(k);
    }
    std::unique_ptr<FloatPArray> points_;
    IPtr<IComplex0D> set_;
};

// Shifting odd rows by h/2 and spacing rows h * sqrt(3) / 2 apart puts neighbours at distance h in
// every direction, since (h/2)^2 + 3h^2/4 = h^2. The caller owns the result.
FloatPArray* hexLattice(int rows, double h) {
    auto* points = new FloatPArray();
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < rows; ++i)
            points->appendXYZ((i + 0.5 * (j % 2)) * h, j * h * std::sqrt(3.0) / 2.0, 0.0);
    return points;
}

TEST_F(CreaseTest, SmoothSurfacesScoreZeroAndNoiseRaisesTheScore) {
    EXPECT_EQ(crease(hexLattice(60, 0.01)), 0.0);
    EXPECT_LT(crease(pointArrayOf(sphereShape(20000, 1.0, 0, 0, 0, 0.0))), 0.01);
    // Starting from 0 makes the first round demand a score strictly above that of a flat surface.
    double previous = 0.0;
    for (double sigma : {0.001, 0.003, 0.01}) {  // spacing 0.01
        const double value = crease(pointArrayOf(planeShape(10000, 1.0, sigma, 5)));
        EXPECT_GT(value, previous) << sigma;
        previous = value;
    }
    Complex0D_CreaseCalculator none;
    EXPECT_EQ(none.compute(100), 0.0);
    EXPECT_FALSE(none.setSelection(static_cast<const BitVector*>(nullptr)));
}

TEST_F(CreaseTest, SelectionNarrowsTheSample) {
    // Half the plane noisy: a selection of the clean half scores lower.
    NormalShape shape = planeShape(10000, 1.0, 0.0, 5);
    const NormalShape noisy = planeShape(10000, 1.0, 0.005, 6);
    // Only z is taken from the noisy plane, so x and y, and with them the test for which half a
    // point is in, stay as they were.
    for (int i = 0; i < shape.size(); ++i)
        if (shape.at(i)[0] > 0.5) shape.xyz[3 * i + 2] = noisy.at(i)[2];
    Complex0D_CreaseCalculator calculator;
    ASSERT_TRUE(calculator.setInput(over(pointArrayOf(shape))));
    BitVector clean(10);
    // Stopping at 0.4 leaves a gap of about ten spacings before the noise starts at 0.5, which
    // keeps the neighbours of selected points clean too.
    for (int i = 0; i < shape.size(); ++i)
        if (shape.at(i)[0] < 0.4) clean.set(i + 1);
    const double all = calculator.compute(3000);
    ASSERT_TRUE(calculator.setSelection(static_cast<const BitVector*>(&clean)));
    EXPECT_LT(calculator.compute(3000), 0.5 * all);
}

TEST_F(CreaseTest, OrderStarGivesOneOrientation) {
    struct Case {
        const char* name;
        std::vector<IntPoint> in;
        std::vector<IntPoint> out;
    };
    // In each result the centre 9 comes first and each triangle's last point is the next one's
    // second. In the mixed case {9, 3, 2} is turned to {9, 2, 3} to follow {9, 1, 2}, and {9, 1,
    // 4} becomes {9, 4, 1} to close the ring. A lone triangle has no neighbour to follow, so its
    // other two points keep their order: {2, 9, 1} gives {9, 2, 1}.
    const Case cases[] = {
        {"ordered", {{9, 1, 2}, {9, 2, 3}, {9, 3, 1}}, {{9, 1, 2}, {9, 2, 3}, {9, 3, 1}}},
        {"centre in each slot",
         {{1, 9, 2}, {2, 3, 9}, {9, 3, 1}},
         {{9, 1, 2}, {9, 2, 3}, {9, 3, 1}}},
        {"first reversed", {{9, 2, 1}, {9, 2, 3}, {9, 3, 1}}, {{9, 1, 2}, {9, 2, 3}, {9, 3, 1}}},
        {"mixed orientations",
         {{9, 1, 2}, {9, 3, 2}, {3, 9, 4}, {9, 1, 4}},
         {{9, 1, 2}, {9, 2, 3}, {9, 3, 4}, {9, 4, 1}}},
        {"one triangle", {{2, 9, 1}}, {{9, 2, 1}}},
    };
    for (const Case& c : cases) {
        NaxMM::Array<IntPoint> fan(21);
        for (std::size_t i = 0; i < c.in.size(); ++i)
            fan.set(static_cast<int>(i) + 1, c.in[i]);
        Complex0D_CreaseCalculator::orderStar(9, fan, static_cast<int>(c.in.size()));
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            const IntPoint t = fan.get(static_cast<int>(i) + 1);
            EXPECT_TRUE(t.x == c.out[i].x && t.y == c.out[i].y && t.z == c.out[i].z)
                << c.name << " triangle " << i + 1 << ": " << t.x << " " << t.y << " " << t.z;
        }
    }
}

TEST_F(CreaseTest, ParallelNormalsGiveZero) {
    // A fan in the plane z = x: every triangle's normal is (-1, 0, 1) / sqrt 2,
    // whose dot product with itself rounds to just above 1.
    auto* points = new FloatPArray();
    points->appendXYZ(0, 0, 0);
    points->appendXYZ(1, 0, 1);
    points->appendXYZ(0, 1, 0);
    points->appendXYZ(-1, 0, -1);
    points->appendXYZ(0, -1, 0);
    Complex0D_CreaseCalculator calculator;
    ASSERT_TRUE(calculator.setInput(over(points)));
    NaxMM::Array<IntPoint> fan(21);
    // The four triangles close a ring around point 1: (1, 2, 3), (1, 3, 4), (1, 4, 5), and for t =
    // 4 the remainder 0 leads back to point 2.
    for (int t = 1; t <= 4; ++t)
        fan.set(t, IntPoint(1, t + 1, t % 4 + 2));
    const NaxVector n = calculator.triangleNormal(fan.get(1));
    EXPECT_GT(dotProduct(n, n), 1.0) << "the case this test is about";
    // An arc cosine taken of a value above 1 is NaN, and a NaN would fail this comparison.
    EXPECT_EQ(calculator.fanValue(fan, 4), 0.0);
    // The array still holds four triangles, so it is the count of 0 that gives 0 here.
    EXPECT_EQ(calculator.fanValue(fan, 0), 0.0);
}

}  // namespace
