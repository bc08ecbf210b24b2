// The boundary detector over the stand-in host's octree and scan-line
// walk: the border of a jittered plane patch, the gap rule, small fragments,
// line mode, picking, growing, a cancelled detection and restoring.

#include "modifiers/complex0d_boundary_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/box_point_selection.h"
#include "host/search/stand_in_complex0d.h"
#include "host_api/inax_progress.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/bit_vector_members.h"
#include "support/normal_shapes.h"

namespace {

using modifier_fakes::CancelWindow;

class BoundaryTest : public ModifierTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        detector_.release();
        set_.release();
        lines_.release();
        points_.reset();
        ModifierTest::TearDown();
    }
    // A detector over the points (with scan-line records when given) and a
    // selection of its own.
    Complex0D_BoundaryDetector& detect(const std::vector<double>& xyz,
                                       INaxScanLineArray* lines = nullptr) {
        points_ = std::make_unique<FloatPArray>(static_cast<int>(xyz.size() / 3));
        for (size_t k = 0; k < xyz.size(); k += 3)
            points_->appendDoubles(&xyz[k]);
        set_ = IPtr<StandInComplex0D>(new StandInComplex0D());
        set_->init(points_.get(), nullptr, nullptr, 0);
        lines_ = lines;
        set_->setScanLines(lines);
        detector_ = IPtr<Complex0D_BoundaryDetector>(new Complex0D_BoundaryDetector());
        EXPECT_TRUE(detector_->setInput(set_.get(), &selection_));
        return *detector_;
    }

    BitVector selection_{10};
    std::unique_ptr<FloatPArray> points_;
    IPtr<StandInComplex0D> set_;
    IPtr<INaxScanLineArray> lines_;
    IPtr<Complex0D_BoundaryDetector> detector_;
};

// The unit square with a hole of radius 0.1 in its middle.
constexpr double kHole = 0.1;

double holeDistance(const double* p) {
    return std::hypot(p[0] - 0.5, p[1] - 0.5) - kHole;
}

// The distance of a point of the holed square from its border.
double borderDistance(const double* p) {
    return std::min({p[0], 1.0 - p[0], p[1], 1.0 - p[1], holeDistance(p)});
}

NormalShape holedPlane() {
    const NormalShape square = planeShape(10000, 1.0, 0.0);
    NormalShape holed;
    for (int i = 0; i < square.size(); ++i) {
        if (holeDistance(square.at(i)) < 0.0) continue;
        holed.xyz.insert(holed.xyz.end(), square.at(i), square.at(i) + 3);
        holed.normals.insert(holed.normals.end(), square.normal(i), square.normal(i) + 3);
    }
    return holed;
}

// The border of the square and of its hole (which a neighbourhood far
// larger than the radii, the whole patch, would not see) is marked; nothing
// deeper inside than the scale-2 radius is.
TEST_F(BoundaryTest, TheBordersOfAPlanePatchAndNothingDeepInside) {
    const NormalShape plane = holedPlane();
    for (int threads : {1, 8}) {
        thread_seam::setProcessorCount(threads);
        Complex0D_BoundaryDetector& d = detect(plane.xyz);
        ASSERT_FALSE(d.lineMode());
        const double r2 = d.modelRadius(2);
        ASSERT_GT(r2, 0.0);
        ASSERT_GT(d.modelRadius(2), d.modelRadius(1));
        BitVector out(10);
        ASSERT_TRUE(d.detect(&out, true));
        EXPECT_TRUE(d.isChanged());
        EXPECT_TRUE(out.isEqual(selection_));
        int near = 0, nearHole = 0;
        for (int i = 0; i < plane.size(); ++i) {
            const double edge = borderDistance(plane.at(i));
            if (edge <= 0.25 * r2) {
                EXPECT_TRUE(selection_.isSet(i + 1)) << i + 1 << " at " << edge;
                ++near;
                if (edge == holeDistance(plane.at(i))) ++nearHole;
            }
            if (edge > r2) {
                EXPECT_FALSE(selection_.isSet(i + 1)) << i + 1 << " at " << edge;
            }
        }
        EXPECT_GT(near, 100);
        EXPECT_GT(nearHole, 10);
        d.restoreSelection();
        EXPECT_EQ(selection_.getNumSet(), 0) << "the selection handed over was empty";
    }
}

TEST(BoundaryGaps, TheGapRule) {
    const double limit = 0.65 * std::numbers::pi;
    struct Case {
        const char* name;
        std::vector<double> angles;
        bool wide;
    };
    // Five neighbours: one gap of exactly 0.65 pi, the others smaller.
    std::vector<double> exact = {0.0, limit};
    for (int j = 1; j <= 3; ++j)
        exact.push_back(limit + j * (2.0 * std::numbers::pi - limit) / 4.0);
    std::vector<double> wider = exact;
    wider[1] = std::nextafter(limit, 4.0);
    wider[2] = std::max(wider[2], wider[1] + 0.01);
    // Thirteen neighbours over 210 degrees and one stray in the middle of the
    // 150-degree gap: two neighbouring gaps together show it.
    std::vector<double> stray;
    for (int j = 0; j < 13; ++j)
        stray.push_back(j * (7.0 * std::numbers::pi / 6.0) / 12.0);
    stray.push_back(7.0 * std::numbers::pi / 6.0 + 5.0 * std::numbers::pi / 12.0);
    std::vector<double> even;
    for (int j = 0; j < 16; ++j)
        even.push_back(j * 2.0 * std::numbers::pi / 16.0 - std::numbers::pi);
    const Case cases[] = {
        {"a gap of exactly 0.65 pi", exact, false},
        {"a gap just wider", wider, true},
        {"a stray neighbour inside a wide gap", stray, true},
        {"evenly around", even, false},
        {"no neighbour", {}, false},
    };
    for (const Case& c : cases) {
        std::vector<double> angles = c.angles;
        std::reverse(angles.begin(), angles.end());
        EXPECT_EQ(Complex0D_BoundaryDetector::hasWideGap(angles), c.wide) << c.name;
    }
}

TEST_F(BoundaryTest, FragmentsOfTwentyPointsAreDroppedAndOfTwentyOneKept) {
    // A patch, and far from it two small groups: 20 points and 21 points.
    NormalShape scene = planeShape(2500, 1.0, 0.0);
    const int patch = scene.size();
    for (int k = 0; k < 20; ++k)
        scene.xyz.insert(scene.xyz.end(), {3.0 + 0.001 * k, 3.0, 3.0});
    for (int k = 0; k < 21; ++k)
        scene.xyz.insert(scene.xyz.end(), {-3.0 + 0.001 * k, -3.0, 3.0});
    Complex0D_BoundaryDetector& d = detect(scene.xyz);
    BitVector groups(10);
    for (int i = patch + 1; i <= patch + 41; ++i)
        groups.set(i);
    d.dropSmallFragments(groups);
    EXPECT_EQ(groups.getNumSet(), 21);
    EXPECT_TRUE(groups.isSet(patch + 21));
    EXPECT_FALSE(groups.isSet(patch + 20));
}

// Scan lines (scan 1) along x: the x of each point, line after line.
IPtr<INaxScanLineArray> linesOf(const std::vector<std::vector<double>>& rows,
                                std::vector<double>& xyz) {
    IPtr<INaxScanLineArray> lines(new NaxScanLineArray());
    int i = 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        // Stored from the last point to the first: the walk orders them.
        for (size_t k = rows[row].size(); k-- > 0;) {
            xyz.insert(xyz.end(), {rows[row][k], double(row), 0.0});
            lines->setPoint(++i, 1, static_cast<int>(row) + 1, static_cast<int>(k) + 1);
        }
    }
    return lines;
}

TEST_F(BoundaryTest, LineModeMarksTheEndsAndTheGaps) {
    // Line 1: nine steps of 1 and one of 6, exactly 2 (mean + deviation) =
    // 2 (1.5 + 1.5): no gap. Line 2: the same with a step of 7 (limit 6.8).
    std::vector<double> xyz;
    IPtr<INaxScanLineArray> lines = linesOf(
        {{0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15}, {0, 1, 2, 3, 4, 5, 12, 13, 14, 15, 16}}, xyz);
    Complex0D_BoundaryDetector& d = detect(xyz, lines.get());
    ASSERT_TRUE(d.lineMode());
    ASSERT_TRUE(d.detect(nullptr, true));
    // Point numbers run from each line's last point to its first.
    EXPECT_EQ(members(selection_), (std::vector<int>{1, 11, 12, 16, 17, 22}));

    // Growing along the lines: the neighbours before and after.
    selection_.clearAll();
    selection_.set(5);
    EXPECT_TRUE(d.growSelection(0, 0));
    EXPECT_EQ(members(selection_), (std::vector<int>{4, 5, 6}));
}

TEST_F(BoundaryTest, PickingFollowsTheBorderAndRemovesInItsOtherMode) {
    const NormalShape plane = planeShape(2500, 1.0, 0.0);
    Complex0D_BoundaryDetector& d = detect(plane.xyz);
    BitVector border(10);
    ASSERT_TRUE(d.detect(&border, false));
    selection_.clearAll();

    // A small region on the bottom edge: the boundary reached from it.
    const double low[3] = {0.45, -0.1, -1}, high[3] = {0.55, 0.03, 1};
    IPtr<BoxPointSelection> add(new BoxPointSelection(low, high, 2));
    d.pickBoundary(add.get());
    EXPECT_TRUE(d.isChanged());
    EXPECT_GT(selection_.getNumSet(), 20);
    BitVector outside(selection_);
    outside.andNot(border);
    EXPECT_LE(outside.getNumSet(), selection_.getNumSet() / 10) << "mostly border points";
    bool beyond = false;
    for (int i : members(selection_))
        if (plane.at(i - 1)[0] < 0.4 || plane.at(i - 1)[0] > 0.6) beyond = true;
    EXPECT_TRUE(beyond) << "the walk goes on along the border";

    // Removing: the region's points leave the selection.
    IPtr<BoxPointSelection> remove(new BoxPointSelection(low, high, 3));
    d.pickBoundary(remove.get());
    EXPECT_TRUE(d.isChanged());
    for (int i : members(selection_)) {
        const double* p = plane.at(i - 1);
        EXPECT_FALSE(p[0] >= 0.45 && p[0] <= 0.55 && p[1] <= 0.03) << i;
    }
    // Removing again touches nothing: no change.
    d.pickBoundary(remove.get());
    EXPECT_FALSE(d.isChanged());
}

TEST_F(BoundaryTest, GrowingByNeighbourhoodsOrBySixNearest) {
    const NormalShape plane = planeShape(2500, 1.0, 0.0);
    Complex0D_BoundaryDetector& d = detect(plane.xyz);
    const int centre = 25 * 50 + 25 + 1;
    selection_.set(centre);
    EXPECT_TRUE(d.growSelection(0, 6));
    EXPECT_EQ(selection_.getNumSet(), 6);
    selection_.clearAll();
    selection_.set(centre);
    EXPECT_TRUE(d.growSelection(0, 0));
    EXPECT_GT(selection_.getNumSet(), 15);
    const BitVector grown(selection_);
    selection_ = grown;
    selection_.setAll(plane.size());
    EXPECT_FALSE(d.growSelection(0, 0)) << "nothing left to add";
}

// The user's Ctrl+C, pressed as the detection starts, is seen by each worker
// at its first report (after a thousand of its 20,000 points), whatever the
// schedule. (The calling thread may show no progress before the workers
// have finished; a cancel first answered at the pool's end report is not
// seen by the detection.)
TEST_F(BoundaryTest, ACancelledDetectionLeavesTheSelectionAsItWas) {
    const NormalShape plane = planeShape(40000, 1.0, 0.0);
    auto* sink = new CancelWindow(-1.0f, 2.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    sink->update(0.5f);
    thread_seam::setProcessorCount(2);
    selection_.set(7);
    selection_.set(4000);
    Complex0D_BoundaryDetector& d = detect(plane.xyz);
    d.setProgressSink(true);
    EXPECT_FALSE(d.detect(nullptr, true));
    EXPECT_TRUE(sink->cancelled());
    EXPECT_EQ(members(selection_), (std::vector<int>{7, 4000}));
}

// A cancel at the growth's first report ends it there: no report follows,
// the selection is as it was and the growth answers false, aborted.
TEST_F(BoundaryTest, ACancelAtTheGrowthsFirstReportEndsIt) {
    const NormalShape plane = planeShape(2500, 1.0, 0.0);
    auto* sink = new CancelWindow(0.0f, 1.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    Complex0D_BoundaryDetector& d = detect(plane.xyz);
    d.setProgressSink(true);
    // Every other point: 1250, one report due among them.
    for (int i = 1; i <= plane.size(); i += 2)
        selection_.set(i);
    const BitVector before(selection_);
    EXPECT_FALSE(d.growSelection(0, 6));
    EXPECT_TRUE(d.isAborted());
    EXPECT_EQ(sink->updates().size(), 1u) << ::testing::PrintToString(sink->updates());
    EXPECT_TRUE(selection_.isEqual(before));
}

TEST_F(BoundaryTest, NothingWithoutInput) {
    Complex0D_BoundaryDetector d;
    EXPECT_FALSE(d.detect(nullptr, false));
    EXPECT_FALSE(d.isChanged());
    EXPECT_FALSE(d.growSelection(0, 0));
    d.restoreSelection();
    d.pickBoundary(nullptr);
}

}  // namespace
