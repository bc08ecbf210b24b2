// The primitive selector over the stand-in host: noisy patches of a plane,
// a sphere, a cylinder and a cone classified and fitted, a seed patch grown
// to its whole primitive, small caps of a sphere grown to the sphere, and
// the patches that give no primitive.

#include "analysis/complex0d_primitive_selector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "data/points/typed_p_arrays.h"
#include "geometry/lum_cone.h"
#include "geometry/lum_cylinder.h"
#include "geometry/lum_sphere.h"
#include "host/services/stand_in_progress.h"
#include "host_api/icomplex0d.h"
#include "modifiers/host_object.h"
#include "support/normal_shapes.h"
#include "support/paged_fixture.h"

namespace {

constexpr double kShapeNoise = 0.002;
constexpr double kConeAngle = 30.0 * std::numbers::pi / 180.0;

class PrimitiveSelectorTest : public PagedTest {
protected:
    void TearDown() override {
        selector_.reset();
        set_.release();
        normals_.reset();
        points_.reset();
        PagedTest::TearDown();
    }

    Complex0D_PrimitiveSelector& over(const NormalShape& shape) {
        selector_.reset();
        set_.release();
        points_.reset(pointArrayOf(shape));
        normals_ = std::make_unique<FloatPArray>(shape.size());
        for (int i = 0; i < shape.size(); ++i)
            normals_->appendDoubles(shape.normal(i));
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, normals_.get(), 0);
        selector_ = std::make_unique<Complex0D_PrimitiveSelector>(set_.get(), nullptr);
        selector_->chooseComponentLevel();
        return *selector_;
    }

    static BitVector range(int first, int last, int n) {
        BitVector bits(n + 1);
        bits.setRange(first, last);
        return bits;
    }

    std::unique_ptr<FloatPArray> points_;
    std::unique_ptr<FloatPArray> normals_;
    IPtr<IComplex0D> set_;
    std::unique_ptr<Complex0D_PrimitiveSelector> selector_;
};

TEST_F(PrimitiveSelectorTest, NoisyPatchesAreClassifiedAndFitted) {
    struct Case {
        const char* name;
        NormalShape shape;
        int typeId;
    };
    const Case cases[] = {
        {"plane", planeShape(2000, 2.0, kShapeNoise, 1), LumGeomPrimitive::kPlane},
        {"sphere", sphereShape(2000, 1.0, 0.5, -0.5, 2.0, kShapeNoise, 2),
         LumGeomPrimitive::kSphere},
        {"cylinder", cylinderShape(2000, 0.5, 2.0, kShapeNoise, 3), LumGeomPrimitive::kCylinder},
        {"cone", coneShape(2000, kConeAngle, 0.5, 2.0, kShapeNoise, 4), LumGeomPrimitive::kCone},
    };
    for (const Case& c : cases) {
        Complex0D_PrimitiveSelector& s = over(c.shape);
        const int n = c.shape.size();
        BitVector set = range(1, n, n);
        std::unique_ptr<LumGeomPrimitive> p(s.fitPrimitive(&set, false));
        ASSERT_TRUE(p) << c.name;
        ASSERT_EQ(p->typeId(), c.typeId) << c.name;
        EXPECT_EQ(set.getNumSet(), n) << c.name << ": one pass leaves the set";
        if (auto* plane = dynamic_cast<LumPlane*>(p.get())) {
            EXPECT_GT(std::fabs(plane->normal().z), 0.9999) << c.name;
        }
        if (auto* sphere = dynamic_cast<LumSphere*>(p.get())) {
            EXPECT_NEAR(sphere->radius(), 1.0, 0.01) << c.name;
        }
        if (auto* cylinder = dynamic_cast<LumCylinder*>(p.get())) {
            EXPECT_NEAR(cylinder->radius(), 0.5, 0.005) << c.name;
        }
        if (auto* cone = dynamic_cast<LumCone*>(p.get())) {
            EXPECT_NEAR(std::atan(cone->slope()), kConeAngle, 0.01 * kConeAngle) << c.name;
        }
    }
}

TEST_F(PrimitiveSelectorTest, ASeedPatchWithTheRefineFlagGrowsToTheWholePrimitive) {
    NormalShape shape = cylinderShape(3000, 0.4, 1.5, kShapeNoise, 5);
    const int cylinder = shape.size();
    shape.add(planeShape(2000, 2.0, kShapeNoise, 6), 2.0, 0.0, 0.0);
    const int n = shape.size();
    Complex0D_PrimitiveSelector& s = over(shape);
    // A patch of a third of the cylinder's side.
    BitVector set(n + 1);
    for (int i = 1; i <= cylinder; ++i) {
        double p[3];
        points_->getDoubles(i, p);
        if (p[0] > 0.1 && p[2] > 0.3 && p[2] < 1.2) set.set(i);
    }
    ASSERT_GT(set.getNumSet(), 50);
    std::unique_ptr<LumGeomPrimitive> p(s.fitPrimitive(&set, true));
    ASSERT_EQ(p->typeId(), LumGeomPrimitive::kCylinder);
    EXPECT_GE(set.countBelow(cylinder + 1), 0.95 * cylinder);
    EXPECT_EQ(set.getNumSet(), set.countBelow(cylinder + 1)) << "no point of the plane";
}

// A cancel (asked of the progress settings) stops the choice of the
// component level (false, level 2) and the fit: no primitive, the set as
// it was.
TEST_F(PrimitiveSelectorTest, ACancelStopsTheLevelChoiceAndTheFit) {
    const NormalShape shape = sphereShape(3000, 1.0, 0.0, 0.0, 0.0, kShapeNoise, 7);
    Complex0D_PrimitiveSelector& s = over(shape);
    IPtr<StandInProgress> progress(new StandInProgress);
    host().addService(INaxProgress::kInterfaceName, static_cast<LumProgress*>(progress.get()));
    s.setProgressSink(true);
    progress->cancel();
    EXPECT_FALSE(s.chooseComponentLevel());
    BitVector set(shape.size() + 1);
    set.setRange(1, 200);
    const BitVector before = set;
    std::unique_ptr<LumGeomPrimitive> p(s.fitPrimitive(&set, true));
    EXPECT_EQ(p->typeId(), LumGeomPrimitive::kUnknown);
    EXPECT_TRUE(set == before);
}

// The host's triangulation of the samples reports in the selector's range:
// a cancel answered at its first report ends the fit there, with no
// primitive, the set as it was given and nothing reported after it. A seed
// patch of fewer than 1024 points reports nothing in the first pass, so
// its cancel comes in the second, over the grown set, which goes back.
TEST_F(PrimitiveSelectorTest, ACancelAtTheTriangulationsFirstReportGivesTheSetBack) {
    NormalShape seeded = cylinderShape(3000, 0.4, 1.5, kShapeNoise, 5);
    const int cylinder = seeded.size();
    seeded.add(planeShape(2000, 2.0, kShapeNoise, 6), 2.0, 0.0, 0.0);
    struct Case {
        const char* name;
        NormalShape shape;
        bool seed;  // a patch of the cylinder's side, else every point
    };
    const Case cases[] = {
        {"a whole sphere", sphereShape(3000, 1.0, 0.0, 0.0, 0.0, kShapeNoise, 7), false},
        {"a seed patch", seeded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Complex0D_PrimitiveSelector& s = over(c.shape);
        const int n = c.shape.size();
        BitVector set = range(1, n, n);
        if (c.seed) {
            set.clearAll();
            for (int i = 1; i <= cylinder; ++i) {
                double p[3];
                points_->getDoubles(i, p);
                if (p[0] > 0.1 && p[2] > 0.3 && p[2] < 1.2) set.set(i);
            }
            ASSERT_LT(set.getNumSet(), 1024);
        }
        const BitVector before = set;
        IPtr<StandInProgress> progress(new StandInProgress);
        host().addService(INaxProgress::kInterfaceName, static_cast<LumProgress*>(progress.get()));
        s.setProgressSink(true);
        progress->cancelAtUpdate(1);
        std::unique_ptr<LumGeomPrimitive> p(s.fitPrimitive(&set, true));
        EXPECT_EQ(p->typeId(), LumGeomPrimitive::kUnknown);
        EXPECT_TRUE(s.isAborted());
        EXPECT_TRUE(set == before);
        EXPECT_EQ(progress->updateCount(), 1) << "nothing reported after the cancel";
    }
}

// Small caps of a noisy sphere (about 3 % of its points; the rotation
// profile a short arc whose normal lines meet two profile lengths away)
// are found as the sphere and grow over all of it.
TEST_F(PrimitiveSelectorTest, SmallCapsOfASphereAreFoundAndGrowOverIt) {
    const NormalShape sphere = scannedSphere(15000, 0.0005);
    const int n = sphere.size();
    struct Box {
        double low[3], high[3];
    };
    const Box caps[] = {{{-0.3, -0.3, 0.5}, {0.3, 0.3, 1.1}}, {{0.5, -0.3, -0.3}, {1.1, 0.3, 0.3}}};
    Complex0D_PrimitiveSelector& s = over(sphere);
    for (const Box& cap : caps) {
        BitVector set(n + 1);
        for (int i = 0; i < n; ++i) {
            const double* p = sphere.at(i);
            bool inside = true;
            for (int a = 0; a < 3; ++a)
                inside = inside && p[a] >= cap.low[a] && p[a] <= cap.high[a];
            if (inside) set.set(i + 1);
        }
        ASSERT_GT(set.getNumSet(), 400);
        ASSERT_LT(set.getNumSet(), 500);
        std::unique_ptr<LumGeomPrimitive> p(s.fitPrimitive(&set, true));
        ASSERT_EQ(p->typeId(), LumGeomPrimitive::kSphere) << cap.low[0];
        EXPECT_NEAR(static_cast<LumSphere*>(p.get())->radius(), 1.0, 0.01);
        EXPECT_GE(set.getNumSet(), 0.95 * n) << cap.low[0];
    }
}

TEST_F(PrimitiveSelectorTest, TooFewOrCoincidentPointsGiveNoPrimitive) {
    NormalShape shape = planeShape(400, 1.0, 0.0, 7);
    for (int i = 0; i < 20; ++i)
        shape.add(planeShape(1, 0.0, 0.0, 8), 5.0, 5.0, 5.0);
    // Points on a line (four at each place): no triangle, so no sample has
    // a normal. (planeShape(1, 0, ...) is four points at one place.)
    for (int i = 0; i < 20; ++i)
        shape.add(planeShape(1, 0.0, 0.0, 9), 8.0 + 0.1 * i, 5.0, 5.0);
    const int n = shape.size();
    Complex0D_PrimitiveSelector& s = over(shape);
    // A 10-point planar patch is analysed; 9 points are not.
    BitVector ten = range(1, 10, n);
    std::unique_ptr<LumGeomPrimitive> p(s.fitPrimitive(&ten, false));
    EXPECT_EQ(s.sampleCount(), 10);
    BitVector nine = range(1, 9, n);
    p.reset(s.fitPrimitive(&nine, true));
    EXPECT_EQ(p->typeId(), LumGeomPrimitive::kUnknown);
    EXPECT_EQ(nine, range(1, 9, n));
    BitVector same = range(401, 480, n);
    p.reset(s.fitPrimitive(&same, true));
    EXPECT_EQ(p->typeId(), LumGeomPrimitive::kUnknown);
    EXPECT_EQ(same, range(401, 480, n));
    BitVector line = range(481, n, n);
    p.reset(s.fitPrimitive(&line, true));
    EXPECT_EQ(p->typeId(), LumGeomPrimitive::kUnknown);
    EXPECT_EQ(line, range(481, n, n));
}

}  // namespace
