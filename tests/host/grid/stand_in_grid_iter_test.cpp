#include "host/grid/stand_in_grid_iter.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/grid/nax_grid_array.h"
#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using GridIterTest = PagedTest;

std::vector<int> rowOf(INaxGridIter& it, int j) {
    const int* r = it.row(j);
    return r ? std::vector<int>(r, r + it.rowLength()) : std::vector<int>{};
}

// Rows 1..3, columns 1..3; row 2 lacks column 2:
//   1 2 3
//   4 . 5
//   6 7 8
void fillGrid(NaxGridArray& g) {
    const NaxGridPoint cells[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};
    for (const NaxGridPoint& c : cells)
        g.append(c);
}

TEST_F(GridIterTest, WindowRowsCentreAndMargins) {
    NaxGridArray g;
    fillGrid(g);
    IPtr<INaxGridIter> it(new StandInGridIter);
    ASSERT_TRUE(it->init(&g, nullptr, 3, 1, 1, 1));
    EXPECT_EQ(it->rowLength(), 5);
    it->begin(1);  // the centre (window row 1) on the first grid row
    EXPECT_EQ(it->rowNumber(1), 1);
    EXPECT_EQ(it->rowNumber(0), 2);  // window row 0 is the latest row
    EXPECT_EQ(it->rowNumber(2), 0);  // before the grid: empty
    EXPECT_EQ(rowOf(*it, 0), (std::vector<int>{0, 4, 0, 5, 0}));
    EXPECT_EQ(rowOf(*it, 1), (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(rowOf(*it, 2), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(it->row(3), nullptr);

    std::vector<int> centres;
    for (; !it->atEnd(1); it->next(1))
        centres.push_back(it->rowNumber(1));
    EXPECT_EQ(centres, (std::vector<int>{1, 2, 3}));  // every row once as centre
    EXPECT_EQ(it->cellKey(2, 3), 5);
    EXPECT_EQ(it->cellKey(4, 1), -1);
}

TEST_F(GridIterTest, ValidityIsFalseOutsideTheGridAndFollowsTheMask) {
    NaxGridArray g;
    fillGrid(g);
    BitVector mask;
    mask.set(1);
    mask.set(4);
    IPtr<INaxGridIter> it(new StandInGridIter);
    ASSERT_TRUE(it->init(&g, &mask, 2, 0, 1, 1));
    it->begin(0);
    EXPECT_TRUE(it->isValid(0, 0));   // point 1
    EXPECT_FALSE(it->isValid(1, 0));  // point 2, not in the mask
    EXPECT_FALSE(it->isValid(-1, 0));
    EXPECT_FALSE(it->isValid(3, 0));
    EXPECT_FALSE(it->isValid(0, 1));  // window row before the grid
    EXPECT_FALSE(it->isValid(0, 2));  // not a window row
    it->next(1);
    EXPECT_TRUE(it->isValid(0, 0));   // point 4
    EXPECT_TRUE(it->isValid(0, 1));   // point 1 one row up
    EXPECT_FALSE(it->isValid(1, 0));  // empty cell
    it->next(2);                      // window row 0 past the last row
    EXPECT_TRUE(it->atEnd(0));
    EXPECT_FALSE(it->isValid(0, 0));
    EXPECT_FALSE(it->atEnd(1));  // row 1 of the window is on row 3
}

TEST_F(GridIterTest, UnsortedGridAndBadArguments) {
    NaxGridArray g;
    g.append(NaxGridPoint(5, 2));
    g.append(NaxGridPoint(4, 3));
    g.append(NaxGridPoint(5, 3));
    IPtr<INaxGridIter> it(new StandInGridIter);
    EXPECT_FALSE(it->init(nullptr, nullptr, 1, 0, 1, 1));
    EXPECT_FALSE(it->init(&g, nullptr, 0, 0, 1, 1));
    ASSERT_TRUE(it->init(&g, nullptr, 1, 0, 1, 1));
    it->begin(0);
    EXPECT_EQ(rowOf(*it, 0), (std::vector<int>{0, 2}));
    it->next(1);
    EXPECT_EQ(rowOf(*it, 0), (std::vector<int>{1, 3}));
    it->next(1);
    EXPECT_TRUE(it->atEnd(0));
}

// A sorted grid is walked by its own row index, any other by the order the
// walker makes: the same cells in either order give the same rows, an empty
// row and rows after it included.
TEST_F(GridIterTest, SortedAndUnsortedCellsGiveTheSameRows) {
    const std::vector<NaxGridPoint> sorted = {{2, 1}, {2, 3}, {4, 2}, {5, 1}, {5, 2}, {7, 3}};
    const std::vector<int> shuffled = {4, 1, 6, 3, 5, 2};  // indices into `sorted`
    NaxGridArray a, b;
    for (const NaxGridPoint& c : sorted)
        a.append(c);
    for (int k : shuffled)
        b.append(sorted[static_cast<size_t>(k - 1)]);
    ASSERT_TRUE(a.isSorted());
    ASSERT_FALSE(b.isSorted());
    // The cells of a window row, by column ((0, 0) for none).
    const auto cellsOf = [](INaxGridIter& it, NaxGridArray& g) {
        std::vector<NaxGridPoint> cells;
        for (int point : rowOf(it, 0))
            cells.push_back(point > 0 ? g.at(point) : NaxGridPoint(0, 0));
        return cells;
    };
    IPtr<INaxGridIter> first(new StandInGridIter), second(new StandInGridIter);
    ASSERT_TRUE(first->init(&a, nullptr, 1, 0, 1, 1));
    ASSERT_TRUE(second->init(&b, nullptr, 1, 0, 1, 1));
    int rows = 0;
    for (first->begin(0), second->begin(0); !first->atEnd(0); first->next(1), second->next(1)) {
        ASSERT_FALSE(second->atEnd(0));
        SCOPED_TRACE(first->rowNumber(0));
        EXPECT_EQ(cellsOf(*first, a), cellsOf(*second, b));
        ++rows;
    }
    EXPECT_TRUE(second->atEnd(0));
    EXPECT_EQ(rows, 6);  // rows 2 to 7, 3 and 6 empty
    first->begin(1);
    EXPECT_EQ(rowOf(*first, 0), (std::vector<int>{0, 0, 0}));  // row 3
    first->next(1);
    EXPECT_EQ(rowOf(*first, 0), (std::vector<int>{0, 3, 0}));  // row 4
}

}  // namespace
