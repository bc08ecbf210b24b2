// The offsetter over the stand-in host's point set and octree: known answers
// on a plane and a sphere, one table of its rules (repeated and mirrored
// offsets, which neighbours count and how much, points without a direction,
// missing source positions), the flagged points kept or excluded, and the
// same positions on one and eight threads.

#include "modifiers/complex0d_offsetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"

namespace {

// Points, their normals and a copy of the positions as the source, over a
// host point set.
struct Cloud {
    std::unique_ptr<FloatPArray> points;
    std::unique_ptr<FloatPArray> normals;
    std::unique_ptr<FloatPArray> source;
    BitVector exclusion{10};
    IPtr<IComplex0D> set;

    int size() const { return points->size(); }
    NaxVector at(int i) const {
        double p[3];
        points->getDoubles(i, p);
        return {p[0], p[1], p[2]};
    }
    NaxVector sourceAt(int i) const {
        double p[3];
        source->getDoubles(i, p);
        return {p[0], p[1], p[2]};
    }
    std::vector<float> floats() const {
        std::vector<float> out(3 * static_cast<size_t>(size()));
        for (int i = 1; i <= size(); ++i)
            points->getFloats(i, out.data() + 3 * (i - 1));
        return out;
    }
};

class OffsetterTest : public ModifierTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        ModifierTest::TearDown();
    }

    // A cloud of the shape's points with the given normals (the shape's own
    // when `normals` is empty).
    static std::unique_ptr<Cloud> cloudOf(const NormalShape& shape,
                                          const std::vector<double>& normals = {}) {
        auto c = std::make_unique<Cloud>();
        c->points.reset(pointArrayOf(shape));
        c->source.reset(pointArrayOf(shape));
        const std::vector<double>& n = normals.empty() ? shape.normals : normals;
        c->normals = std::make_unique<FloatPArray>(shape.size());
        for (int i = 0; i < shape.size(); ++i)
            c->normals->appendDoubles(n.data() + 3 * i);
        c->set = newHostObject<IComplex0D>();
        c->set->init(c->points.get(), &c->exclusion, c->normals.get(), 1);
        return c;
    }

    // n points in a row along x, `spacing` apart, normals zero.
    static NormalShape row(int n, double spacing) {
        NormalShape s;
        for (int i = 0; i < n; ++i) {
            s.xyz.insert(s.xyz.end(), {i * spacing, 0.0, 0.0});
            s.normals.insert(s.normals.end(), {0.0, 0.0, 0.0});
        }
        return s;
    }

    static IPtr<Complex0D_Offsetter> offsetterOn(Cloud& c, BitVector* selection = nullptr,
                                                 const BitVector* excluded = nullptr) {
        IPtr<Complex0D_Offsetter> o(new Complex0D_Offsetter);
        EXPECT_TRUE(o->setInput(c.set.get(), selection, excluded, c.source.get()));
        return o;
    }
};

TEST_F(OffsetterTest, APlaneWithUpNormalsMovesExactlyTheDistanceUp) {
    const NormalShape plane = planeShape(900, 1.0, 0.0);
    auto c = cloudOf(plane);
    IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
    const double d = 0.0375;
    ASSERT_TRUE(o->offset(d));
    EXPECT_EQ(o->flaggedCount(), 0);
    for (int i = 1; i <= c->size(); ++i) {
        const NaxVector s = c->sourceAt(i), p = c->at(i);
        ASSERT_EQ(p.x, s.x) << i;
        ASSERT_EQ(p.y, s.y) << i;
        ASSERT_EQ(p.z, static_cast<float>(s.z + d)) << i;
    }
}

// The pass polls for no cancel; one seen after it puts every point back at
// its source position and forgets the distance, so that the same offset
// asked again runs again.
TEST_F(OffsetterTest, ACancelPutsThePointsBackAtTheirSource) {
    const NormalShape plane = planeShape(900, 1.0, 0.0);
    auto c = cloudOf(plane);
    IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
    // Cancels only when pressed (an update beyond every report).
    auto* sink = new modifier_fakes::CancelWindow(2.0f, 3.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    o->setProgressSink(true);
    ASSERT_TRUE(o->offset(0.01));
    sink->update(2.5f);  // the user cancels
    EXPECT_FALSE(o->offset(0.02));
    EXPECT_EQ(o->flaggedCount(), 0);
    for (int i = 1; i <= c->size(); ++i)
        ASSERT_EQ(c->at(i).z, c->sourceAt(i).z) << i;
    o->setProgressSink(false);  // no sink: no cancel
    ASSERT_TRUE(o->offset(0.02));
    for (int i = 1; i <= c->size(); ++i)
        ASSERT_EQ(c->at(i).z, static_cast<float>(c->sourceAt(i).z + 0.02)) << i;
}

// A cancel at the pass's first report ends it there: no report of the pass
// follows (only the closing one), the offset answers false and every point
// is at its source position. On one thread, so that the pass reports from
// the calling thread in a fixed order.
TEST_F(OffsetterTest, ACancelAtTheFirstReportEndsThePass) {
    thread_seam::setProcessorCount(1);
    const NormalShape plane = planeShape(4000, 1.0, 0.0);
    auto c = cloudOf(plane);
    IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
    // Cancels the first report inside the pass (neither its opening 0 nor
    // its closing 1).
    auto* sink = new modifier_fakes::CancelWindow(0.0f, 1.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    o->setProgressSink(true);
    EXPECT_FALSE(o->offset(0.01));
    const std::vector<float> updates = sink->updates();
    const auto inside =
        std::count_if(updates.begin(), updates.end(), [](float f) { return f > 0.0f && f < 1.0f; });
    EXPECT_EQ(inside, 1) << ::testing::PrintToString(updates);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back(), 1.0f);
    EXPECT_EQ(o->flaggedCount(), 0);
    for (int i = 1; i <= c->size(); ++i)
        ASSERT_EQ(c->at(i), c->sourceAt(i)) << i;
}

TEST_F(OffsetterTest, ASphereWithOutwardNormalsGrowsByTheDistance) {
    const NormalShape sphere = sphereShape(3000, 1.0, 0.5, -0.25, 2.0, 0.0);
    auto c = cloudOf(sphere);
    IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
    const double d = 0.02;
    ASSERT_TRUE(o->offset(d));
    const NaxVector centre(0.5, -0.25, 2.0);
    for (int i = 1; i <= c->size(); ++i)
        ASSERT_NEAR((c->at(i) - centre).length(), 1.0 + d, 1e-3 * d) << i;
}

TEST_F(OffsetterTest, TheSamePositionsOnOneAndEightThreads) {
    NormalShape shape = sphereShape(4000, 1.0, 0.0, 0.0, 0.0, 0.01);
    shape.add(planeShape(4000, 2.0, 0.01), -1.0, -1.0, -1.5);
    std::vector<float> results[2];
    int t = 0;
    for (int threads : {1, 8}) {
        thread_seam::setProcessorCount(threads);
        auto c = cloudOf(shape);
        IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
        ASSERT_TRUE(o->offset(-0.03));
        EXPECT_EQ(o->threadCount(), threads);
        results[t++] = c->floats();
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(float)),
              0);
}

// The rules, one case each.
TEST_F(OffsetterTest, Rules) {
    const NormalShape plane = planeShape(400, 1.0, 0.0);

    {
        SCOPED_TRACE("the same distance twice moves nothing the second time");
        auto c = cloudOf(plane);
        IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
        ASSERT_TRUE(o->offset(0.1));
        c->points->setXYZ(7, 9.0, 9.0, 9.0);
        EXPECT_TRUE(o->offset(0.1));
        EXPECT_EQ(o->runs(), 1);
        EXPECT_EQ(c->at(7).x, 9.0);
    }
    {
        SCOPED_TRACE("d1 then d2 places the points at source + d2 x direction");
        auto c = cloudOf(plane);
        IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
        ASSERT_TRUE(o->offset(0.1));
        ASSERT_TRUE(o->offset(-0.25));
        for (int i = 1; i <= c->size(); ++i)
            ASSERT_EQ(c->at(i).z, static_cast<float>(c->sourceAt(i).z - 0.25)) << i;
    }
    {
        SCOPED_TRACE("mirror then offset(-d) moves nothing");
        auto c = cloudOf(plane);
        IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
        ASSERT_TRUE(o->offset(0.125));
        o->mirrorOffset();
        EXPECT_EQ(o->distance(), -0.125);
        const std::vector<float> mirrored = c->floats();
        for (int i = 1; i <= c->size(); ++i)
            ASSERT_EQ(c->at(i).z, static_cast<float>(c->sourceAt(i).z - 0.125)) << i;
        EXPECT_TRUE(o->offset(-0.125));
        EXPECT_EQ(o->runs(), 1);
        EXPECT_EQ(c->floats(), mirrored);
    }
    {
        SCOPED_TRACE("zero normals at every scale: every point flagged, none moved");
        const NormalShape flatless = planeShape(400, 1.0, 0.0);
        auto c = cloudOf(flatless, std::vector<double>(3 * flatless.size(), 0.0));
        IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
        const std::vector<float> before = c->floats();
        ASSERT_TRUE(o->offset(0.5));
        EXPECT_EQ(o->flaggedCount(), c->size());
        EXPECT_EQ(c->floats(), before);
    }
    {
        SCOPED_TRACE("without source positions: refused, input kept, offset false");
        auto c = cloudOf(plane);
        IPtr<Complex0D_Offsetter> o(new Complex0D_Offsetter);
        EXPECT_FALSE(o->setInput(c->set.get(), nullptr, nullptr, nullptr));
        EXPECT_FALSE(o->setInput(c->set.get(), nullptr, nullptr, c->source.get()));
        EXPECT_FALSE(o->offset(0.1));
        EXPECT_EQ(o->flaggedCount(), 0);
    }
    {
        SCOPED_TRACE("without input");
        IPtr<Complex0D_Offsetter> o(new Complex0D_Offsetter);
        EXPECT_FALSE(o->offset(0.1));
        o->mirrorOffset();
        o->applyFlagged(false);
        EXPECT_EQ(o->flaggedCount(), 0);
    }
}

// Which neighbours count towards a direction, and how much. A row of points
// 0.01 apart along x with zero normals: with 100 points (length 0.99) the
// cut-off L is 0.02 x 0.99 = 0.0198, so only the points next to a point are
// nearer than L. Point 50 gets a neighbour's normal or none.
TEST_F(OffsetterTest, WhichNeighboursCount) {
    struct Case {
        const char* what;
        int neighbour;      // the point given a normal (1, 0, 0)
        bool excludeIt;     // it is in the excluded set
        bool selectOthers;  // a selection without it
        bool expectDirection;
    };
    const Case cases[] = {
        {"the next point counts", 51, false, false, true},
        {"a point two steps away is beyond L", 52, false, false, false},
        {"an excluded point does not count", 51, true, false, false},
        {"a point outside the working set does not count", 51, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = cloudOf(row(100, 0.01));
        c->normals->setXYZ(k.neighbour, 1.0, 0.0, 0.0);
        BitVector excluded(100);
        if (k.excludeIt) excluded.set(k.neighbour);
        BitVector selection(100);
        if (k.selectOthers) {
            selection.setAll(100);
            selection.clear(k.neighbour);
        }
        IPtr<Complex0D_Offsetter> o =
            offsetterOn(*c, k.selectOthers ? &selection : nullptr, &excluded);
        IPtr<IPtNbhd> nbhd(o->octree()->newPointNeighbourhood(o->radius(1)));
        const double cutoff = std::min(std::sqrt(3.0) * static_cast<float>(nbhd->radius()),
                                       0.02 * o->octree()->length());
        ASSERT_GT(cutoff, 0.0101);
        ASSERT_LT(cutoff, 0.0199);
        NaxVector direction;
        EXPECT_EQ(o->direction(50, *nbhd, direction), k.expectDirection);
        if (k.expectDirection) {
            EXPECT_EQ(direction, NaxVector(1.0, 0.0, 0.0));
        }
    }
}

// A neighbour at the point's own source position weighs 1, one at h = |s_m
// - s| / L weighs cos(h pi / 2).
TEST_F(OffsetterTest, ANeighbourAtThePointWeighsOne) {
    NormalShape s = row(100, 0.01);
    // Point 101 sits where point 50 is.
    s.xyz.insert(s.xyz.end(), {s.xyz[3 * 49], 0.0, 0.0});
    s.normals.insert(s.normals.end(), {0.0, 0.0, 0.0});
    auto c = cloudOf(s);
    c->normals->setXYZ(101, 1.0, 0.0, 0.0);
    c->normals->setXYZ(51, 0.0, 1.0, 0.0);
    IPtr<Complex0D_Offsetter> o = offsetterOn(*c);
    IPtr<IPtNbhd> nbhd(o->octree()->newPointNeighbourhood(o->radius(1)));
    NaxVector direction;
    ASSERT_TRUE(o->direction(50, *nbhd, direction));
    const double cutoff =
        std::min(std::sqrt(3.0) * static_cast<float>(nbhd->radius()), 0.02 * o->octree()->length());
    const double h = (c->sourceAt(51) - c->sourceAt(50)).length() / cutoff;
    EXPECT_NEAR(direction.y / direction.x, std::cos(h * std::numbers::pi / 2), 1e-12);
    EXPECT_EQ(direction.z, 0.0);
}

// Points without a direction (a far cluster with zero normals): kept they
// are live and, with a selection, selected; excluded they are excluded and
// unselected. Without a selection the selection is never touched.
TEST_F(OffsetterTest, FlaggedPointsAreKeptOrExcluded) {
    NormalShape shape = planeShape(400, 1.0, 0.0);
    const int planePoints = shape.size();
    NormalShape far = planeShape(100, 0.2, 0.0);
    for (double& v : far.normals)
        v = 0.0;
    shape.add(far, 50.0, 50.0, 0.0);
    const int n = shape.size();
    for (bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection ? "with a selection" : "without a selection");
        auto c = cloudOf(shape);
        BitVector selection(n);
        if (withSelection) selection.setAll(n);
        IPtr<Complex0D_Offsetter> o = offsetterOn(*c, &selection);
        ASSERT_TRUE(o->offset(0.01));
        ASSERT_EQ(o->flaggedCount(), n - planePoints);
        o->applyFlagged(false);
        EXPECT_EQ(c->exclusion.getNumSet(), n - planePoints);
        EXPECT_TRUE(c->exclusion.isSet(n));
        EXPECT_EQ(selection.getNumSet(), withSelection ? planePoints : 0);
        o->applyFlagged(true);
        EXPECT_EQ(c->exclusion.getNumSet(), 0);
        EXPECT_EQ(selection.getNumSet(), withSelection ? n : 0);
        // A new offset makes the last one's flagged points live first.
        o->applyFlagged(false);
        ASSERT_TRUE(o->offset(0.02));
        EXPECT_EQ(c->exclusion.getNumSet(), 0);
        EXPECT_EQ(o->flaggedCount(), n - planePoints);
    }
}

}  // namespace
