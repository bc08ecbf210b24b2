// The overlap detector over the stand-in host's distance tree: distances
// against brute force and the mask, the limit rule, cells by level and by
// the other points' own positions, the normals rule, and the report of the
// distances (only measured points, also after a cell selection over another
// array), and a cancel at the first report of either pass.

#include "modifiers/complex0d_overlap_detector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "geometry/matrix4.h"
#include "host_api/icomplex0d.h"
#include "host_api/idist_tree.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/distance_info.h"
#include "support/bit_vector_members.h"
#include "support/cancelling_progress.h"
#include "support/selection_scenes.h"

namespace {

std::unique_ptr<FloatPArray> arrayOf(const std::vector<std::array<double, 3>>& points) {
    auto array = std::make_unique<FloatPArray>(static_cast<int>(points.size()));
    for (const auto& p : points)
        array->appendDoubles(p.data());
    return array;
}

class OverlapTest : public ModifierTest {
protected:
    void TearDown() override {
        detector_.release();
        set_.release();
        reference_.reset();
        normals_.reset();
        ModifierTest::TearDown();
    }
    Complex0D_OverlapDetector& over(std::unique_ptr<FloatPArray> reference,
                                    std::unique_ptr<FloatPArray> normals = nullptr) {
        reference_ = std::move(reference);
        normals_ = std::move(normals);
        set_ = newHostObject<IComplex0D>();
        set_->init(reference_.get(), nullptr, normals_.get(), 0);
        detector_ = IPtr<Complex0D_OverlapDetector>(new Complex0D_OverlapDetector());
        EXPECT_TRUE(detector_->setInput(set_.get()));
        return *detector_;
    }
    std::unique_ptr<FloatPArray> reference_, normals_;
    IPtr<IComplex0D> set_;
    IPtr<Complex0D_OverlapDetector> detector_;
};

// A reference lattice of 20 x 20 points of spacing 0.05 on z = 0.
std::vector<std::array<double, 3>> referenceLattice() {
    std::vector<std::array<double, 3>> points;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b)
            points.push_back({a * 0.05, b * 0.05, 0.0});
    return points;
}

TEST_F(OverlapTest, DistancesAgainstBruteForceAndTheLimitRule) {
    const auto lattice = referenceLattice();
    Complex0D_OverlapDetector& d = over(arrayOf(lattice));
    std::mt19937 random(3);
    std::uniform_real_distribution<double> across(-0.5, 1.5);
    std::vector<std::array<double, 3>> others;
    for (int k = 0; k < 200; ++k)
        others.push_back({across(random), across(random), across(random) * 0.2});
    auto other = arrayOf(others);
    BitVector mask(10);
    for (int i = 1; i <= 200; i += 2)
        mask.set(i);
    ASSERT_EQ(d.computeDistances(other.get(), &mask), 0);
    EXPECT_EQ(d.measuredCount(), 200);
    for (int i = 1; i <= 200; ++i) {
        if (!mask.isSet(i)) {
            EXPECT_EQ(d.distance(i), DBL_MAX) << i;
            continue;
        }
        double p[3];
        other->getDoubles(i, p);
        double best = DBL_MAX;
        for (int r = 1; r <= reference_->size(); ++r) {
            double q[3];
            reference_->getDoubles(r, q);
            best = std::min(best, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
        EXPECT_NEAR(d.distance(i), best, 1e-12) << i;
    }
    // A limit equal to a distance does not select that point; unmeasured
    // points are never selected.
    const double limit = d.distance(1);
    d.selectByDistance(limit);
    EXPECT_FALSE(mask.isSet(1));
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(mask.isSet(i), d.distance(i) < limit) << i;
    d.selectByDistance(1e300);
    EXPECT_EQ(mask.getNumSet(), 100);
}

TEST_F(OverlapTest, CellsByLevelAndByTheOtherPointsOwnPositions) {
    Complex0D_OverlapDetector& d = over(arrayOf(referenceLattice()));
    // Point 1 lies on the lattice; point 2 far outside the reference's cube;
    // point 3 in the cube but 0.3 above the lattice.
    auto other = arrayOf({{0.5, 0.5, 0.0}, {50.0, 50.0, 50.0}, {0.5, 0.5, 0.3}});
    BitVector result(10);
    struct Case {
        int level;
        std::vector<int> selected;
    };
    // The reference's cube has side 0.95: cells of level 5 are 0.03 high,
    // so 0.3 above the lattice is ten cells away at every level.
    for (const Case& c : {Case{-3, {1}}, Case{5, {1}}, Case{9, {1}}, Case{40, {1}}}) {
        EXPECT_EQ(d.selectByCells(other.get(), nullptr, nullptr, &result, c.level, nullptr), 0);
        EXPECT_EQ(members(result), c.selected) << c.level;
    }
    // Skipped points stay out; a transform moves the other points first.
    BitVector skip(10);
    skip.set(1);
    d.selectByCells(other.get(), nullptr, &skip, &result, 6, nullptr);
    EXPECT_EQ(result.getNumSet(), 0);
    const Matrix4 down = Matrix4::translation(NaxVector(0.0, 0.0, -0.3));
    d.selectByCells(other.get(), nullptr, nullptr, &result, 6, &down);
    EXPECT_EQ(members(result), std::vector<int>{3});

    // Coarser levels take larger cells: a point 0.02 above the lattice is in
    // the lattice's cell of level 5 (0.03 high) but not of level 9.
    auto near = arrayOf({{0.5, 0.5, 0.02}});
    d.selectByCells(near.get(), nullptr, nullptr, &result, 5, nullptr);
    EXPECT_TRUE(result.isSet(1)) << "level 5";
    d.selectByCells(near.get(), nullptr, nullptr, &result, 9, nullptr);
    EXPECT_FALSE(result.isSet(1)) << "level 9";
}

TEST_F(OverlapTest, NormalsThatPointAgainstEachOtherDoNotOverlap) {
    auto normals = std::make_unique<FloatPArray>(400);
    for (int i = 0; i < 400; ++i)
        normals->appendXYZ(0.0, 0.0, 1.0);
    Complex0D_OverlapDetector& d = over(arrayOf(referenceLattice()), std::move(normals));
    auto other = arrayOf({{0.5, 0.5, 0.0}, {0.3, 0.3, 0.0}, {0.2, 0.2, 0.0}});
    auto otherNormals = arrayOf({{0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}, {0.0, 0.6, 0.8}});
    BitVector result(10);
    d.selectByCells(other.get(), otherNormals.get(), nullptr, &result, 7, nullptr);
    EXPECT_EQ(members(result), (std::vector<int>{2, 3})) << "against: out; perpendicular: in";
    d.selectByCells(other.get(), nullptr, nullptr, &result, 7, nullptr);
    EXPECT_EQ(result.getNumSet(), 3) << "without other normals every occupied cell counts";
}

TEST_F(OverlapTest, TheReportReadsOnlyMeasuredPoints) {
    auto normals = std::make_unique<FloatPArray>(400);
    for (int i = 0; i < 400; ++i)
        normals->appendXYZ(0.0, 0.0, 1.0);
    Complex0D_OverlapDetector& d = over(arrayOf(referenceLattice()), std::move(normals));
    // Two other points 0.1 above the lattice, one 0.2 below it.
    auto other = arrayOf({{0.5, 0.5, 0.1}, {0.25, 0.25, 0.1}, {0.25, 0.25, -0.2}});
    BitVector measured(10);
    measured.setAll(3);
    ASSERT_EQ(d.computeDistances(other.get(), &measured), 0);
    d.selectByDistance(1.0);

    DistanceInfo sink;
    NaxMM::Array<double> minimum(401);
    for (int r = 1; r <= 400; ++r)
        minimum.set(r, 1e9);
    d.reportDistances(&sink, &minimum);
    EXPECT_EQ(sink.count(), 3);
    EXPECT_NEAR(sink.average(), (0.1 + 0.1 + 0.2) / 3, 1e-6) << "along the reference normals";
    const int below = 5 * 20 + 5 + 1;  // the lattice point at (0.25, 0.25)
    EXPECT_NEAR(minimum.get(below), 0.1, 1e-6) << "the smaller of 0.1 and 0.2";

    // A cell selection over a larger array leaves the measured distances:
    // the report still reads the three measured points only.
    auto larger = arrayOf(std::vector<std::array<double, 3>>(50, {0.5, 0.5, 0.0}));
    BitVector cells(10);
    d.selectByCells(larger.get(), nullptr, nullptr, &cells, 6, nullptr);
    EXPECT_EQ(cells.getNumSet(), 50);
    DistanceInfo again;
    d.reportDistances(&again, nullptr);
    EXPECT_EQ(again.count(), 3);
}

// A cancel answered to the first report of either pass (after 1000 of 3500
// other points) ends it there: no later report, the distances of the points
// after the report never measured, the selection's result vector as it was.
TEST_F(OverlapTest, ACancelAtTheFirstReportEndsEitherPass) {
    Complex0D_OverlapDetector& d = over(arrayOf(referenceLattice()));
    auto other = arrayOf(std::vector<std::array<double, 3>>(3500, {0.5, 0.5, 0.01}));
    BitVector all(10);
    all.setAll(3500);
    struct Case {
        const char* pass;
        std::function<int(BitVector& vector)> run;
    };
    const Case cases[] = {
        {"distances", [&](BitVector& mask) { return d.computeDistances(other.get(), &mask); }},
        {"cells",
         [&](BitVector& result) {
             return d.selectByCells(other.get(), nullptr, nullptr, &result, 5, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        // Uncancelled: three reports and the closing one.
        auto* quiet = new RecordingProgress;
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, quiet));
        d.setProgressSink(true);
        BitVector vector = all;
        EXPECT_EQ(c.run(vector), 0);
        EXPECT_EQ(quiet->updates().size(), 4u) << ::testing::PrintToString(quiet->updates());

        auto* shown = new CancellingFrom(1);
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
        d.setProgressSink(true);
        vector = all;
        EXPECT_EQ(c.run(vector), -1);
        EXPECT_EQ(vector, all);
        EXPECT_EQ(shown->updates().size(), 1u) << ::testing::PrintToString(shown->updates());
    }
    // The distances' pass measured the points up to its report only.
    EXPECT_LT(d.distance(1000), 0.1);
    EXPECT_EQ(d.distance(1001), DBL_MAX);
}

TEST_F(OverlapTest, ASharedTreeAndNothingWithoutInput) {
    Complex0D_OverlapDetector none;
    BitVector result(10);
    auto other = arrayOf({{0.0, 0.0, 0.0}});
    EXPECT_EQ(none.computeDistances(other.get(), &result), 0);
    EXPECT_EQ(none.selectByCells(other.get(), nullptr, nullptr, &result, 5, nullptr), 0);
    none.selectByDistance(1.0);
    EXPECT_EQ(result.getNumSet(), 0);

    Complex0D_OverlapDetector& d = over(arrayOf(referenceLattice()));
    Complex0D_OverlapDetector shared;
    EXPECT_TRUE(shared.setInputSharedTree(set_.get(), d.distTree()));
    EXPECT_FALSE(shared.setInputSharedTree(set_.get(), d.distTree())) << "bound once";
    EXPECT_EQ(shared.selectByCells(other.get(), nullptr, nullptr, &result, 5, nullptr), 0);
    EXPECT_TRUE(result.isSet(1));
}

}  // namespace
