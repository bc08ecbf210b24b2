// The sliver and area selectors on unit lattices.

#include <cmath>

#include "grid/grid_area_selector.h"
#include "grid/grid_sliver_selector.h"
#include "grid_fixture.h"

namespace {

class GridSliverAreaTest : public GridTest {};

TEST_F(GridSliverAreaTest, SliverMeasureIsTheMeanOfTheEdgesThatCount) {
    // Far from the origin, with a hole: a missing corner read as point 0
    // would add edges about 100 long.
    auto scan = lattice(
        6, 6, nullptr, [](int r, int c) { return !(r == 3 && c == 3); }, 100);
    BitVector empty;
    IPtr<IGrid_SliverSelector> none = make<IGrid_SliverSelector>();
    ASSERT_TRUE(none->setScan(scan.get(), &empty));
    EXPECT_EQ(none->meanEdge(), 0);  // nothing selected: nothing measured

    BitVector selection(35);
    selection.setAll(35);
    IPtr<IGrid_SliverSelector> selector = make<IGrid_SliverSelector>();
    ASSERT_TRUE(selector->setScan(scan.get(), &selection));
    EXPECT_DOUBLE_EQ(selector->meanEdge(), 1.0);
    auto* sliver = asClass<Grid_SliverSelector>(selector.get());
    EXPECT_EQ(sliver->measure(8), 1.0f);           // (2, 2): two of its edges go to the hole
    EXPECT_TRUE(std::isnan(sliver->measure(35)));  // the last row is never an anchor
    EXPECT_TRUE(std::isnan(sliver->measure(6)));   // nor the last column

    selector->select(0);
    EXPECT_EQ(selection.getNumSet(), 25 - 1);  // every measured point
    selector->select(1);
    EXPECT_EQ(selection.getNumSet(), 0);
    selector->restore();
    EXPECT_EQ(selection.getNumSet(), 35);
}

TEST_F(GridSliverAreaTest, IslandAreasAndThresholds) {
    // Islands of 10 x 10 and 3 x 3 points, apart by empty cells.
    auto scan = lattice(12, 16, nullptr, [](int r, int c) {
        return (r <= 10 && c <= 10) || (r >= 2 && r <= 4 && c >= 13 && c <= 15);
    });
    const int n = scan->points()->size();
    ASSERT_EQ(n, 109);
    BitVector selection;
    IPtr<IGrid_AreaSelector> selector = make<IGrid_AreaSelector>();
    ASSERT_TRUE(selector->setScan(scan.get(), &selection));
    EXPECT_FLOAT_EQ(selector->totalArea(), 85.0f);
    auto* area = asClass<Grid_AreaSelector>(selector.get());
    EXPECT_FLOAT_EQ(area->regionArea(1), 81.0f);
    const int small = 21;  // cell (2, 13), after the 10 + 10 points of the big island
    EXPECT_FLOAT_EQ(area->regionArea(small), 4.0f);
    EXPECT_EQ(area->candidates().getNumSet(), n);  // nothing selected: every valid point

    selector->select(10);
    EXPECT_EQ(selection.getNumSet(), 9);
    EXPECT_TRUE(selection.isSet(small));
    selector->select(1);
    EXPECT_EQ(selection.getNumSet(), 0);
    selector->select(1e9);
    EXPECT_EQ(selection.getNumSet(), n);
    selector->restore();
    EXPECT_EQ(selection.getNumSet(), n);

    // Candidates are the selection when there is one: a 2 x 2 part of the
    // big island has the area of one quad.
    BitVector part = setOf({1, 2, 11, 12});
    IPtr<IGrid_AreaSelector> partSelector = make<IGrid_AreaSelector>();
    ASSERT_TRUE(partSelector->setScan(scan.get(), &part));
    EXPECT_FLOAT_EQ(partSelector->totalArea(), 4.0f);  // quads reach outside the part
}

}  // namespace
