#include "modifiers/octree_components.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/progress_callback_base.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "modifiers/host_object.h"
#include "support/bit_vector_members.h"
#include "support/paged_fixture.h"

namespace {

using Cell = std::array<int, 3>;

// Clusters of four points, each inside one cell of side 1 of the host
// octree over the cube [0, 8]^3 at depth 3 (key bits 10), plus two corner
// points that span the cube and 16 points that make the depth; those are
// never selected.
class OctreeComponentsTest : public PagedTest {
protected:
    void TearDown() override {
        octree_.release();
        set_.release();
        points_.reset();
        PagedTest::TearDown();
    }

    // Builds the octree over the corners and the clusters (in this order);
    // answers the selection of every cluster point. Cluster c holds points
    // 3 + 4c .. 6 + 4c.
    BitVector build(const std::vector<Cell>& clusters) {
        points_ = std::make_unique<FloatPArray>();
        points_->appendXYZ(0, 0, 0);
        points_->appendXYZ(8, 8, 8);
        BitVector selection(10);
        for (const Cell& c : clusters) {
            for (int k = 0; k < 4; ++k) {
                const double d = 0.2 + 0.2 * k;
                selection.set(points_->appendXYZ(c[0] + d, c[1] + 0.5, c[2] + 1 - d));
            }
        }
        // Enough points for depth 3 (more than 4^2), none of them selected.
        for (int k = 0; k < 16; ++k)
            points_->appendXYZ(0.1, 0.1, 0.1);
        set_ = newHostObject<IComplex0D>();
        EXPECT_TRUE(set_);
        set_->init(points_.get(), &exclusion_, nullptr, 0);
        octree_ = newHostObject<IOctree>();
        EXPECT_TRUE(octree_);
        EXPECT_TRUE(octree_->build(set_.get(), 10, 0));
        EXPECT_EQ(octree_->cellCode(1) >> 9, 1) << "depth 3: the sentinel is bit 9";
        return selection;
    }
    static std::vector<int> cluster(int c) { return {3 + 4 * c, 4 + 4 * c, 5 + 4 * c, 6 + 4 * c}; }
    static std::vector<int> clusters(int a, int b) {
        std::vector<int> out = cluster(a);
        for (int i : cluster(b))
            out.push_back(i);
        return out;
    }

    std::unique_ptr<FloatPArray> points_;
    BitVector exclusion_{10};
    IPtr<IComplex0D> set_;
    IPtr<IOctree> octree_;
};

TEST_F(OctreeComponentsTest, AnEmptySelectionHasNoComponents) {
    build({{1, 1, 1}});
    const BitVector none(10);
    OctreeComponents components(octree_.get(), &none, 0, 0);
    EXPECT_EQ(components.findAll(), 0);
    EXPECT_EQ(components.count(), 0);
    EXPECT_EQ(components.component(1), nullptr);
    components.sortBySize();
    EXPECT_EQ(components.component(50), nullptr) << "beyond the capacity";
}

TEST_F(OctreeComponentsTest, CellsTouchingByCornerFaceOrEdgeJoinAndAGapSeparates) {
    // A and B touch at a corner, C and D by a face, E and F by an edge; one
    // empty cell lies between the three pairs.
    const BitVector selection =
        build({{1, 1, 1}, {2, 2, 2}, {4, 1, 1}, {4, 2, 1}, {6, 6, 4}, {7, 7, 4}});
    OctreeComponents components(octree_.get(), &selection, 0, 0);
    EXPECT_EQ(components.findAll(), 3);
    ASSERT_EQ(components.count(), 3);
    EXPECT_EQ(members(components.component(1)), clusters(0, 1));
    EXPECT_EQ(members(components.component(2)), clusters(2, 3));
    EXPECT_EQ(members(components.component(3)), clusters(4, 5));
    EXPECT_EQ(components.remaining().getNumSet(), 0);
}

TEST_F(OctreeComponentsTest, FindStopsAtItsMaximumAndALaterSearchGoesOn) {
    const BitVector selection = build({{1, 1, 1}, {4, 4, 4}, {1, 6, 1}, {1, 6, 2}});
    OctreeComponents components(octree_.get(), &selection, 0, 0);
    EXPECT_EQ(components.find(1), 1);
    EXPECT_EQ(members(components.component(1)), cluster(0));
    std::vector<int> rest = cluster(1);
    for (int i : clusters(2, 3))
        rest.push_back(i);
    EXPECT_EQ(members(&components.remaining()), rest);
    EXPECT_EQ(components.find(0), 1) << "max 0 finds one too";
    EXPECT_EQ(components.findAll(), 1);
    EXPECT_EQ(components.count(), 3);
    EXPECT_EQ(components.findAll(), 0) << "nothing remains";

    components.sortBySize();
    EXPECT_EQ(members(components.component(1)), clusters(2, 3)) << "the largest first";
    EXPECT_EQ(components.component(1)->getNumSet(), 8);
    EXPECT_EQ(components.component(2)->getNumSet(), 4);
    EXPECT_EQ(components.component(3)->getNumSet(), 4);
}

// A search asks its progress object whether the user cancelled every few
// thousand cells, or every few ten thousand points looked at in them (at a
// coarse level a cell holds many): a cancel stops it (stopped()), the points
// not reached yet remaining; without a cancel it takes every point.
TEST_F(OctreeComponentsTest, ACancelStopsTheSearch) {
    // One sheet of 300 x 300 points: tens of thousands of cells at depth 8,
    // a handful at level 9.
    points_ = std::make_unique<FloatPArray>();
    BitVector selection(10);
    for (int i = 0; i < 300; ++i)
        for (int j = 0; j < 300; ++j)
            selection.set(points_->appendXYZ(0.01 * i, 0.01 * j, 0.0));
    set_ = newHostObject<IComplex0D>();
    set_->init(points_.get(), &exclusion_, nullptr, 0);
    octree_ = newHostObject<IOctree>();
    ASSERT_TRUE(octree_->build(set_.get(), 25, 0));
    struct Asked : ProgressCallbackBase {
        explicit Asked(bool answer) : cancelled(answer) {}
        bool isCancelled() override {
            ++asked;
            return cancelled;
        }
        bool cancelled;
        int asked = 0;
    };
    for (const int level : {0, 9})
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(cancel ? "cancelled" : "not cancelled") + " at level " +
                         std::to_string(level));
            Asked progress(cancel);
            OctreeComponents components(octree_.get(), &selection, level, 0);
            components.stopOn(&progress);
            components.findAll();
            EXPECT_GE(progress.asked, 1);
            EXPECT_EQ(components.stopped(), cancel);
            // (Level 9's one cell is taken whole before the question.)
            if (level == 0) {
                EXPECT_EQ(components.remaining().getNumSet() > 0, cancel);
            }
        }
}

TEST_F(OctreeComponentsTest, HigherLevelsJoinAcrossLargerGaps) {
    // Cells 1 and 4 along x: apart at levels 0 and 1 (cells of 1 and 2),
    // neighbours at level 2 (cells of 4).
    const BitVector selection = build({{1, 1, 1}, {4, 1, 1}});
    for (const auto& [level, expected] : {std::pair{0, 2}, {1, 2}, {2, 1}, {3, 1}, {9, 1}}) {
        SCOPED_TRACE(level);
        OctreeComponents components(octree_.get(), &selection, level, 0);
        EXPECT_EQ(components.findAll(), expected);
        EXPECT_EQ(components.remaining().getNumSet(), 0);
    }
}

TEST_F(OctreeComponentsTest, FollowingPairsJoinsMirroredCells) {
    // (1, 1, 1) and (6, 6, 6) mirror each other through the cube's centre.
    const BitVector selection = build({{1, 1, 1}, {6, 6, 6}, {1, 6, 1}});
    OctreeComponents apart(octree_.get(), &selection, 0, 0);
    EXPECT_EQ(apart.findAll(), 3);
    OctreeComponents paired(octree_.get(), &selection, 0, 1);
    EXPECT_EQ(paired.findAll(), 2);
    EXPECT_EQ(members(paired.component(1)), clusters(0, 1));
    EXPECT_EQ(members(paired.component(2)), cluster(2));
}

TEST_F(OctreeComponentsTest, PointsTheOctreeDoesNotHoldStayRemaining) {
    exclusion_.set(4);  // one point of the first cluster is not live
    const BitVector selection = build({{1, 1, 1}, {5, 5, 5}});
    OctreeComponents components(octree_.get(), &selection, 0, 0);
    EXPECT_EQ(components.findAll(), 2);
    EXPECT_EQ(members(components.component(1)), (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(members(&components.remaining()), (std::vector<int>{4}));
    EXPECT_EQ(components.findAll(), 0) << "no empty component for it";
    EXPECT_EQ(components.count(), 2);
}

}  // namespace
