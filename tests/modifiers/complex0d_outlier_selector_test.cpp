// The outlier selector over the stand-in host's locator and octree: the
// score rules, one ring of refinement, subset mode, the component
// selection with picked regions, a noisy plane with injected strays at one
// and eight threads, and a cancel during the computation.

#include "modifiers/complex0d_outlier_selector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host/points/box_point_selection.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_progress.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/bit_vector_members.h"
#include "support/selection_scenes.h"

namespace {

using modifier_fakes::CancelWindow;

class OutlierTest : public ModifierTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        selector_.release();
        set_.release();
        points_.reset();
        ModifierTest::TearDown();
    }

    // A selector over the points (threads: the processor count it sees).
    Complex0D_OutlierSelector& select(const std::vector<double>& xyz, int threads = 1) {
        thread_seam::setProcessorCount(threads);
        points_ = std::make_unique<FloatPArray>(static_cast<int>(xyz.size() / 3));
        for (size_t k = 0; k < xyz.size(); k += 3)
            points_->appendDoubles(&xyz[k]);
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, nullptr, 0);
        selector_ = IPtr<Complex0D_OutlierSelector>(new Complex0D_OutlierSelector());
        EXPECT_TRUE(selector_->setInput(set_.get()));
        return *selector_;
    }

    std::unique_ptr<FloatPArray> points_;
    IPtr<IComplex0D> set_;
    IPtr<Complex0D_OutlierSelector> selector_;
};

// A 30 x 30 lattice of spacing 1 with a checkerboard of heights +-0.01,
// then the points listed (x, y, z).
std::vector<double> lattice(std::initializer_list<std::array<double, 3>> extra) {
    std::vector<double> xyz;
    for (int a = 0; a < 30; ++a)
        for (int b = 0; b < 30; ++b)
            xyz.insert(xyz.end(), {double(a), double(b), (a + b) % 2 == 0 ? 0.01 : -0.01});
    for (const auto& p : extra)
        xyz.insert(xyz.end(), p.begin(), p.end());
    return xyz;
}

TEST(OutlierScores, TheScoreRules) {
    const float top = Complex0D_OutlierSelector::kTopScore;
    struct Case {
        float d;
        double sum;
        int others;
        float score;
    };
    const Case cases[] = {
        {4.0f, 1.0, 1, 2.0f},    // sqrt(4) / sqrt(1)
        {3.0f, 1.0, 1, 0.0f},    // sqrt(3) exactly: not listed
        {2.9f, 1.0, 1, 0.0f},    // below sqrt(3)
        {1000.0f, 1.0, 1, top},  // capped
        {1.0f, 0.0, 5, top},     // no positive sum
        {1.0f, -0.5, 2, top},    // a negative sum
        {1.0f, 0.0, 0, top},     // no neighbour with a value
        {9.0f, 10.0, 10, 3.0f},  // the mean of the others
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Complex0D_OutlierSelector::scoreOf(c.d, c.sum, c.others), c.score)
            << c.d << " " << c.sum << " " << c.others;
}

TEST_F(OutlierTest, AnIsolatedPointScoresTheTopAndThresholdsSelectAsTheRulesSay) {
    // Point 901 far above the lattice has no neighbours within the radius.
    Complex0D_OutlierSelector& s = select(lattice({{{15.0, 15.0, 100.0}}}));
    BitVector result(10);
    ASSERT_EQ(s.computeScores(&result), 0);
    EXPECT_EQ(s.planeDistance(901), Complex0D_OutlierSelector::kNoDistance);
    ASSERT_FALSE(s.outliers().empty());
    EXPECT_EQ(s.outliers().back().point, 901);
    EXPECT_FLOAT_EQ(s.outliers().back().score, 14.9f);
    for (const auto& record : s.outliers()) {
        EXPECT_GT(record.score, std::sqrt(3.0f));
        EXPECT_LE(record.score, 14.9f);
    }

    s.selectByScore(15.0);
    EXPECT_EQ(result.getNumSet(), 0) << "15 selects no listed point";
    s.selectByScore(14.0);
    EXPECT_TRUE(result.isSet(901));
    s.selectByScore(std::sqrt(3.0));
    const std::vector<int> atRoot = members(result);
    for (double below : {1.5, 1.0, 0.0}) {
        s.selectByScore(below);
        EXPECT_EQ(members(result), atRoot) << below;
    }
    s.restoreSelection();
    EXPECT_EQ(result.getNumSet(), 0) << "the candidate set was empty";
}

TEST_F(OutlierTest, RefinementAddsTheHiddenRingPointOnceAndGoesNoFurther) {
    // P1 (901) high above the lattice hides P2 (902), 4 away, whose
    // neighbours' mean it raises; P2 in turn hides P3 (903), 5 beyond it and
    // 9 from P1, outside P1's ring.
    Complex0D_OutlierSelector& s =
        select(lattice({{{10.3, 15.3, 5.0}}, {{14.3, 15.3, 0.5}}, {{19.3, 15.3, 0.08}}}));
    BitVector result(10);
    ASSERT_EQ(s.computeScores(&result), 0);
    ASSERT_LT(s.searchRadius(), 9.0);
    ASSERT_GT(s.searchRadius(), 4.0);
    std::vector<int> listed;
    for (const auto& record : s.outliers())
        listed.push_back(record.point);
    EXPECT_EQ(listed, std::vector<int>{901});

    s.selectByScore(3.0);
    EXPECT_EQ(members(result), (std::vector<int>{901, 902}));
}

TEST_F(OutlierTest, SubsetModeScoresOnlyTheCandidates) {
    // Two strays: 901 inside the candidate half (x < 15), 902 outside it.
    Complex0D_OutlierSelector& s = select(lattice({{{5.0, 5.0, 100.0}}, {{25.0, 25.0, 100.0}}}));
    BitVector candidates(10);
    for (int i = 1; i <= 902; ++i)
        if (i <= 450 || i == 901) candidates.set(i);
    ASSERT_EQ(s.computeScores(&candidates), 0);
    for (const auto& record : s.outliers())
        EXPECT_TRUE(record.point <= 450 || record.point == 901) << record.point;
    s.selectByScore(5.0);
    EXPECT_EQ(members(candidates), std::vector<int>{901});
    s.restoreSelection();
    EXPECT_EQ(candidates.getNumSet(), 451);

    // Every working point among the candidates: the whole set is scored.
    BitVector all(10);
    all.setAll(902);
    ASSERT_EQ(s.computeScores(&all), 0);
    s.selectByScore(5.0);
    EXPECT_EQ(members(all), (std::vector<int>{901, 902}));
}

TEST_F(OutlierTest, ComponentsBySizeAndByPickedRegions) {
    const SelectionScene scene = planeWithClusters();
    Complex0D_OutlierSelector& s = select(scene.shape.xyz);
    BitVector result(10);
    ASSERT_EQ(s.findComponents(&result, 4), 0);
    EXPECT_EQ(result.getNumSet(), 0) << "cleared";
    ASSERT_GE(s.componentCount(), 6);
    const std::vector<int>& order = s.componentOrder();
    ASSERT_EQ(static_cast<int>(order.size()), s.componentCount());

    s.setComponentPercent(1.0);
    EXPECT_EQ(members(result), scene.marked) << "the plane stays unselected";
    s.setComponentPercent(0.0);
    EXPECT_EQ(result.getNumSet(), 0) << "0: only picked components";
    s.setComponentPercent(100.0);
    EXPECT_EQ(result.getNumSet(), scene.size()) << "100: every component";

    // A region touching the plane picks all of it (mode 2); mode 3 drops it.
    s.setComponentPercent(0.0);
    const double low[3] = {0.5, 0.5, -0.01}, high[3] = {0.52, 0.52, 0.01};
    IPtr<BoxPointSelection> add(new BoxPointSelection(low, high, 2));
    s.pickComponents(add.get());
    EXPECT_EQ(result.getNumSet(), 10000);
    EXPECT_TRUE(result.isSet(1));
    IPtr<BoxPointSelection> remove(new BoxPointSelection(low, high, 3));
    s.pickComponents(remove.get());
    EXPECT_EQ(result.getNumSet(), 0);
    s.pickComponents(add.get());
    s.clearPicked();
    EXPECT_EQ(result.getNumSet(), 0);
}

class NoisyPlaneTest : public OutlierTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoisyPlaneTest, TheInjectedStraysAreFoundAndThePlaneSpared) {
    const SelectionScene scene = noisyPlaneWithOutliers();
    Complex0D_OutlierSelector& s = select(scene.shape.xyz, GetParam());
    BitVector result(10);
    ASSERT_EQ(s.computeScores(&result), 0);
    s.selectByScore(3.648);
    int planeSelected = 0;
    for (int i : members(result))
        if (i <= scene.size() - 300) ++planeSelected;
    for (int i : scene.marked)
        EXPECT_TRUE(result.isSet(i)) << i;
    EXPECT_LE(planeSelected, (scene.size() - 300) / 200);
}

INSTANTIATE_TEST_SUITE_P(Threads, NoisyPlaneTest, ::testing::Values(1, 8));

TEST_F(OutlierTest, TheSameListAndSelectionAtOneAndEightThreads) {
    const SelectionScene scene = noisyPlaneWithOutliers(3);
    std::vector<std::vector<int>> lists, selections;
    std::vector<std::vector<float>> scores;
    for (int threads : {1, 8}) {
        Complex0D_OutlierSelector& s = select(scene.shape.xyz, threads);
        BitVector result(10);
        ASSERT_EQ(s.computeScores(&result), 0);
        std::vector<int> points;
        std::vector<float> values;
        for (const auto& record : s.outliers()) {
            points.push_back(record.point);
            values.push_back(record.score);
        }
        lists.push_back(points);
        scores.push_back(values);
        s.selectByScore(2.0);
        selections.push_back(members(result));
    }
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_EQ(scores[0], scores[1]);
    EXPECT_EQ(selections[0], selections[1]);
}

TEST_F(OutlierTest, ACancelWhileComputingAnswersMinusOne) {
    const SelectionScene scene = noisyPlaneWithOutliers(4);
    auto* sink = new CancelWindow(0.2f, 2.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    Complex0D_OutlierSelector& s = select(scene.shape.xyz, 2);
    s.setProgressSink(true);
    BitVector result(10);
    EXPECT_EQ(s.computeScores(&result), -1);
    EXPECT_TRUE(sink->cancelled());
}

// The component search answers a cancel too: no components, -1 (the
// command then puts the selection back).
TEST_F(OutlierTest, ACancelWhileFindingComponentsAnswersMinusOne) {
    const SelectionScene scene = planeWithClusters();
    auto* sink = new CancelWindow(0.2f, 2.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    Complex0D_OutlierSelector& s = select(scene.shape.xyz);
    s.setProgressSink(true);
    sink->update(0.5f);  // the user has cancelled
    BitVector result(10);
    EXPECT_EQ(s.findComponents(&result, 4), -1);
    EXPECT_EQ(s.componentCount(), 0);
    s.restoreSelection();
    EXPECT_EQ(result.getNumSet(), 0) << "the candidates as they were (none)";
}

TEST_F(OutlierTest, NothingWithoutInput) {
    Complex0D_OutlierSelector s;
    BitVector result(10);
    result.set(3);
    EXPECT_EQ(s.computeScores(&result), 0);
    EXPECT_EQ(s.findComponents(&result, 4), 0);
    s.selectByScore(1.0);
    s.setComponentPercent(50.0);
    s.restoreSelection();
    EXPECT_EQ(members(result), std::vector<int>{3});
    EXPECT_FALSE(s.setInput(static_cast<INaxUnknown*>(nullptr)));
}

}  // namespace
