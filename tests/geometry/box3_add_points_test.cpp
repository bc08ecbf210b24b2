#include <gtest/gtest.h>

#include <memory>

#include "data/points/nax_vector_array.h"
#include "geometry/box3.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using Box3AddPointsTest = PagedTest;

// Point i is (i, -i, 0): the box of a set of indices is read off its x range.
struct Range {
    double lo, hi;
};

Range xRange(const Box3& box) {
    return {box.min.x, box.max.x};
}

class Box3AddPoints : public Box3AddPointsTest {
protected:
    void SetUp() override {
        Box3AddPointsTest::SetUp();
        // Built after the memory manager is offered.
        points = std::make_unique<NaxVectorArray>();
        for (int i = 1; i <= n; ++i)
            points->append(NaxVector(i, -i, 0));
    }
    void TearDown() override {
        points.reset();  // before the memory manager goes
        Box3AddPointsTest::TearDown();
    }
    Range boxOf(const BitVector* selection, bool invert) {
        Box3 box;
        box.addPoints(*points, selection, invert);
        return xRange(box);
    }

    static constexpr int n = 300;
    std::unique_ptr<NaxVectorArray> points;
};

TEST_F(Box3AddPoints, EveryPointWithoutASelection) {
    Range r = boxOf(nullptr, false);
    EXPECT_EQ(r.lo, 1);
    EXPECT_EQ(r.hi, n);
    r = boxOf(nullptr, true);
    EXPECT_EQ(r.hi, n);
    BitVector empty;
    r = boxOf(&empty, true);  // nothing selected, inverted: everything
    EXPECT_EQ(r.lo, 1);
    EXPECT_EQ(r.hi, n);
    Box3 box;
    box.addPoints(*points, &empty, false);  // nothing selected: nothing
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(box.min.x, Box3::kEmptyBound);
}

TEST_F(Box3AddPoints, FewSelectedPointsAreWalkedByTheirMembers) {
    BitVector selection;
    selection.set(17);
    selection.set(60);
    selection.set(n + 5);  // beyond the points
    const Range r = boxOf(&selection, false);
    EXPECT_EQ(r.lo, 17);
    EXPECT_EQ(r.hi, 60);
}

TEST_F(Box3AddPoints, ManySelectedPointsAreTestedOneByOne) {
    BitVector selection;
    for (int i = 20; i <= 150; ++i)
        selection.set(i);
    Range r = boxOf(&selection, false);
    EXPECT_EQ(r.lo, 20);
    EXPECT_EQ(r.hi, 150);
    r = boxOf(&selection, true);  // the unselected: 1..19 and 151..n
    EXPECT_EQ(r.lo, 1);
    EXPECT_EQ(r.hi, n);
    Box3 box;
    BitVector high;
    for (int i = 2; i <= n; ++i)
        high.set(i);
    for (int i = 100; i <= 190; ++i)
        high.clear(i);  // more than n / 4 clear: the one-by-one path
    box.addPoints(*points, &high, true);
    EXPECT_EQ(xRange(box).lo, 1);
    EXPECT_EQ(xRange(box).hi, 190);
}

TEST_F(Box3AddPoints, NearlyFullSelectionsInvertedWalkTheGapsUpToN) {
    // Every point up to the selection's last index is selected except 5:
    // the points above that index are unselected too and belong in the box.
    BitVector selection;
    for (int i = 1; i <= 255; ++i)
        selection.set(i);
    selection.clear(5);
    ASSERT_LT(selection.lastIndex(), n);
    ASSERT_GT(selection.getNumSet(), n - n / 4);
    const Range r = boxOf(&selection, true);
    EXPECT_EQ(r.lo, 5);
    EXPECT_EQ(r.hi, n);

    // A selection that covers n: the gap alone.
    BitVector wide;
    for (int i = 1; i <= 400; ++i)
        wide.set(i);
    wide.clear(150);
    const Range g = boxOf(&wide, true);
    EXPECT_EQ(g.lo, 150);
    EXPECT_EQ(g.hi, 150);
}

TEST_F(Box3AddPointsTest, AnEmptyArrayLeavesTheBoxAsItWas) {
    NaxVectorArray none;
    Box3 box;
    box.addPoints(none, nullptr, false);
    EXPECT_TRUE(box.isEmpty());
}

}  // namespace
