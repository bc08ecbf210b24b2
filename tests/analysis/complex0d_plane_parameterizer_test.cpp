// The plane parameterizer on small lattices: which basis and turn it takes,
// that (u, v) fill [0, 1]^2, what it refuses, evaluate without a patch and
// how checkFit judges a patch.

#include "analysis/complex0d_plane_parameterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

class PlaneParameterizerTest : public PagedTest {
protected:
    void TearDown() override {
        points_.release();
        PagedTest::TearDown();
    }

    // An n x m lattice of step 1 through `at`, mapped to 3-D; all selected.
    Complex0D_PlaneParameterizer& over(int n, int m,
                                       const std::function<NaxVector(double, double)>& at) {
        points_ = new DoublePArray(n * m);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
                points_->append(at(i, j));
        set_ = BitVector(n * m);
        for (int k = 1; k <= n * m; ++k)
            set_.set(k);
        parameterizer_ = std::make_unique<Complex0D_PlaneParameterizer>();
        parameterizer_->setPositions(points_.get());
        return *parameterizer_;
    }

    IPtr<DoublePArray> points_;
    BitVector set_;
    std::unique_ptr<Complex0D_PlaneParameterizer> parameterizer_;
};

TEST_F(PlaneParameterizerTest, BasisTurnAndScaleGiveTheUnitSquare) {
    const double c = std::cos(3 * std::numbers::pi / 20), s = std::sin(3 * std::numbers::pi / 20);
    struct Case {
        const char* name;
        int n, m;
        std::function<NaxVector(double, double)> at;
        bool swapped;
        double sides;  // the sum of the turned box's sides
    };
    const Case cases[] = {
        {"square in z = 0: of equal sums the smaller angle", 5, 5,
         [](double i, double j) { return NaxVector(i, j, 0); }, false, 8.0},
        {"normal (0, 1, 0): the exchanged basis", 6, 4,
         [](double i, double j) { return NaxVector(i, 2.5, j); }, true, 8.0},
        {"a 2 : 1 rectangle turned by 27 degrees", 9, 5,
         [c, s](double i, double j) { return NaxVector(c * i - s * j, s * i + c * j, 1.0); }, false,
         12.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Complex0D_PlaneParameterizer& p = over(k.n, k.m, k.at);
        ASSERT_TRUE(p.initialize(&set_));
        EXPECT_EQ(p.swapped(), k.swapped);
        EXPECT_NEAR(p.uScale() + p.vScale(), k.sides, 1e-6);
        if (k.sides == 8.0 && !k.swapped) {
            EXPECT_EQ(p.angle(), 0.0);
        }
        const auto [uLow, uHigh] = std::minmax_element(p.u().begin(), p.u().end());
        const auto [vLow, vHigh] = std::minmax_element(p.v().begin(), p.v().end());
        EXPECT_NEAR(*uLow, 0.0, 1e-12);
        EXPECT_NEAR(*uHigh, 1.0, 1e-12);
        EXPECT_NEAR(*vLow, 0.0, 1e-12);
        EXPECT_NEAR(*vHigh, 1.0, 1e-12);
        // Any point maps as the parameterised ones did.
        double u = 0, v = 0;
        ASSERT_TRUE(p.parametersOf(k.at(1, 2), u, v));
        double u1 = 0, v1 = 0;
        ASSERT_TRUE(p.parametersOfPoint(1 * k.m + 2 + 1, u1, v1));
        EXPECT_NEAR(u, u1, 1e-9);
        EXPECT_NEAR(v, v1, 1e-9);
        EXPECT_TRUE(std::is_sorted(p.uOrder().begin(), p.uOrder().end(), [&p](int a, int b) {
            return p.u()[static_cast<size_t>(a)] < p.u()[static_cast<size_t>(b)];
        }));
    }
}

// Patches of a bumpy surface, their points moved off the lattice, whose
// boxes turned by 0 and by a half turn (or a quarter turn apart) have equal
// sums of sides, which rounding alone told apart: the smaller angle wins,
// and the same set moved far from zero gets the same turn and the same
// parameters.
TEST_F(PlaneParameterizerTest, EqualSumsTakeTheSmallerAngleAlsoFarFromZero) {
    struct Patch {
        int n, m, phase;
    };
    for (const Patch& patch :
         {Patch{3, 8, 0}, Patch{3, 6, 1}, Patch{3, 7, 2}, Patch{3, 11, 0}, Patch{10, 10, 0}}) {
        SCOPED_TRACE(testing::Message() << patch.n << " x " << patch.m << ", " << patch.phase);
        double angle[2] = {-1, -1};
        std::vector<double> u[2], v[2];
        for (int side = 0; side < 2; ++side) {
            const double shift[3] = {side * 6e6, side * 4e6, side * 100.0};
            Complex0D_PlaneParameterizer& p =
                over(patch.n, patch.m, [&patch, &shift](double i, double j) {
                    const double x = (i + 0.3 * std::sin(7 * j + i + patch.phase)) / (patch.n - 1);
                    const double y =
                        (j + 0.3 * std::cos(5 * i + 2 * j + patch.phase)) / (patch.m - 1);
                    return NaxVector(shift[0] + x, shift[1] + y,
                                     shift[2] + 0.05 * std::sin(3 * x) * std::cos(2 * y));
                });
            ASSERT_TRUE(p.initialize(&set_));
            angle[side] = p.angle();
            u[side] = p.u();
            v[side] = p.v();
        }
        // A turn by a quarter more gives a box of the same sides.
        EXPECT_LT(angle[0], std::numbers::pi / 2);
        EXPECT_EQ(angle[0], angle[1]);
        for (size_t k = 0; k < u[0].size(); ++k) {
            EXPECT_NEAR(u[0][k], u[1][k], 1e-9);
            EXPECT_NEAR(v[0][k], v[1][k], 1e-9);
        }
    }
}

TEST_F(PlaneParameterizerTest, PointsOnALineGetOneParameterZeroAndEmptySetsAreRefused) {
    Complex0D_PlaneParameterizer& line =
        over(6, 1, [](double i, double) { return NaxVector(i, 0, 0); });
    ASSERT_TRUE(line.initialize(&set_));
    const double u = line.u()[3], v = line.v()[3];
    EXPECT_TRUE(u == 0.0 || v == 0.0) << "the zero range scales by 1";
    for (size_t k = 0; k < 6; ++k)
        EXPECT_TRUE(std::isfinite(line.u()[k]) && std::isfinite(line.v()[k]));
    EXPECT_FALSE(line.initialize(nullptr));
    EXPECT_EQ(line.count(), 0);
    BitVector empty(6);
    EXPECT_FALSE(line.initialize(&empty));
}

TEST_F(PlaneParameterizerTest, EvaluateWithoutAPatchReportsAndAnswersTheZeroPoint) {
    Complex0D_PlaneParameterizer& p =
        over(4, 4, [](double i, double j) { return NaxVector(i + 5, j + 5, 3); });
    ASSERT_TRUE(p.initialize(&set_));
    EXPECT_EQ(p.evaluate(0.5, 0.5), NaxVector());
    ASSERT_EQ(asserts().reports().size(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "curSurf_");
    EXPECT_FALSE(p.checkFit(&set_)) << "no patch";
    asserts().clear();
}

TEST_F(PlaneParameterizerTest, CheckFitPassesAnExactPatchAndFailsWhereItStraysFromTheSet) {
    // A plane: the patch goes through every point.
    Complex0D_PlaneParameterizer& plane =
        over(12, 12, [](double i, double j) { return NaxVector(i, j, 0.3 * i - 0.2 * j); });
    ASSERT_TRUE(plane.initialize(&set_));
    plane.fitSurface(10, 10, 3, 3, 1e-5);
    ASSERT_NE(plane.surface(), nullptr);
    EXPECT_TRUE(plane.checkFit(&set_));
    BitVector one(144);
    one.set(40);
    EXPECT_TRUE(plane.checkFit(&one)) << "one point: deviation 0, still exact";

    // A spike the smooth patch cannot follow: the set of the spike alone
    // lies far above the mean distance.
    Complex0D_PlaneParameterizer& spiky = over(
        12, 12, [](double i, double j) { return NaxVector(i, j, i == 6 && j == 6 ? 3.0 : 0.0); });
    ASSERT_TRUE(spiky.initialize(&set_));
    spiky.fitSurface(10, 10, 3, 3, 1e-5);
    BitVector spike(144);
    spike.set(6 * 12 + 6 + 1);
    EXPECT_FALSE(spiky.checkFit(&spike));
    EXPECT_TRUE(spiky.checkFit(&set_)) << "the set of every point: mean below mean + deviation";
    BitVector none(144);
    EXPECT_FALSE(spiky.checkFit(&none));
}

}  // namespace
