// The line zipper and the grid builder.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>

#include "grid/grid_builder.h"
#include "grid/line_zipper.h"
#include "scan_line_fixture.h"

namespace {

using namespace ScanHandler;
using scan_line_test::makeLine;
using scan_line_test::P3;
using scan_line_test::stripe;

// Each triangle moves one step along one of the two lines, so lines of 5 and 3 points give (5 - 1)
// + (3 - 1) = 6 triangles.
TEST(LineZipper, StripHasAPlusBMinusTwoTriangles) {
    auto a = makeLine(stripe(5, 1, 0), {0, 0, -1});
    auto b = makeLine(stripe(3, 2, 1), {0, 0, -1});
    LineZipper zipper;
    // The zipper has slots 0 and 1 only. A slot out of range and a null line are both refused by
    // the return value, and the valid calls that follow still work.
    EXPECT_FALSE(zipper.setLine(2, a.get()));
    EXPECT_FALSE(zipper.setLine(0, nullptr));
    zipper.setLine(0, a.get());
    zipper.setLine(1, b.get());
    ASSERT_TRUE(zipper.zip());
    EXPECT_EQ(zipper.triangleCount(), 6);
    int slots[3], indices[3];
    float normal[3];
    for (int t = 0; t < 6; ++t) {
        ASSERT_TRUE(zipper.getTriangle(t, slots, indices, normal));
        // Both lines lie in z = 0, so a unit normal must be (0, 0, 1) or (0, 0, -1). The absolute
        // value leaves the winding open.
        EXPECT_NEAR(std::fabs(normal[2]), 1.0f, 1e-6);
    }
    // Valid indices run from 0 to 5, so the count itself is already out of range.
    EXPECT_FALSE(zipper.getTriangle(6, slots, indices, nullptr));
    // No edge of this strip has length zero, so a limit of 0 removes all six triangles.
    zipper.dropLongEdges(0);
    EXPECT_EQ(zipper.triangleCount(), 0);

    // One point on each line gives 1 + 1 - 2 = 0 triangles. The zip reports failure, and nothing
    // of the earlier strip may remain.
    auto one = makeLine({{0, 0, 0}}), other = makeLine({{0, 1, 0}});
    zipper.setLine(0, one.get());
    zipper.setLine(1, other.get());
    EXPECT_FALSE(zipper.zip());
    EXPECT_EQ(zipper.triangleCount(), 0);
}

TEST(LineZipper, EqualLinesAlternateAndFansBecomeAStrip) {
    auto a = makeLine(stripe(4, 1, 0), {0, 0, -1});
    auto b = makeLine(stripe(4, 1, 1), {0, 0, -1});
    LineZipper zipper;
    zipper.setLine(0, a.get());
    zipper.setLine(1, b.get());
    ASSERT_TRUE(zipper.zip());
    std::vector<int> firstSlots;
    int slots[3], indices[3];
    for (int t = 0; t < zipper.triangleCount(); ++t) {
        zipper.getTriangle(t, slots, indices, nullptr);
        // The slot of the first corner tells which line a triangle belongs to, so the list of
        // these slots records the order in which the strip was built.
        firstSlots.push_back(slots[0]);
    }
    EXPECT_EQ(firstSlots, (std::vector<int>{0, 1, 0, 1, 0, 1}));

    // Line 1 offset so that line 0 runs two points ahead, then line 1 does:
    // two fans, which the swap turns into an alternating strip.
    auto c = makeLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 0, 0}, {6, 0, 0}}, {0, 0, -1});
    auto d = makeLine({{0, 1, 0}, {3, 1, 0}, {3.5f, 1, 0}, {4, 1, 0}, {7, 1, 0}}, {0, 0, -1});
    zipper.setLine(0, c.get());
    zipper.setLine(1, d.get());
    ASSERT_TRUE(zipper.zip());
    auto order = [&] {
        std::vector<int> s;
        for (int t = 0; t < zipper.triangleCount(); ++t) {
            zipper.getTriangle(t, slots, indices, nullptr);
            s.push_back(slots[0]);
        }
        return s;
    };
    // Five points a line give 4 + 4 = 8 triangles, four for each slot. Swapping diagonals changes
    // the order but keeps these numbers, as the second expectation shows.
    EXPECT_EQ(order(), (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 1}));
    zipper.swapDiagonals();
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
    // Every triangle is still one of the strip: corners on both lines.
    for (int t = 0; t < zipper.triangleCount(); ++t) {
        zipper.getTriangle(t, slots, indices, nullptr);
        EXPECT_NE(slots[0], slots[1]);
    }
}

// Lines along x seen along -z, one per y, over depth z(x, y).
void feedSweep(LineProcessor& processor, int lines, float step, float lineStep,
               const std::function<P3(int)>& view) {
    for (int k = 0; k < lines; ++k) {
        auto line = makeLine(stripe(40, step, lineStep * static_cast<float>(k)), view(k));
        // The processor receives a raw pointer, so the smart pointer must let go of the line, or
        // it would delete it at the end of this pass.
        processor.addLine(line.release());
    }
    // Building comes after this call, since it completes the lines still waiting for their
    // normals.
    processor.finish();
}

TEST(GridBuilder, PlanarSweepMakesOnePieceOnThePlaneWithUniqueCells) {
    LineProcessor processor;
    // 30 lines of 40 points, 0.001 apart both ways, make 1200 points. The longest edge between
    // neighbours is a diagonal of about 0.0014, well below the limit of 0.003.
    feedSweep(processor, 30, 0.001f, 0.001f, [](int) { return P3{0, 0, -1}; });
    GridBuilder builder(&processor);
    builder.setMaxEdgeLength(0.003f);
    ASSERT_TRUE(builder.build());
    ASSERT_EQ(builder.pieceCount(), 1);
    const GridPiece* piece = builder.piece(0);
    ASSERT_GT(piece->pointCount(), 800);
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < piece->pointCount(); ++i) {
        EXPECT_NEAR(piece->points()[3 * i + 2], 0.0f, 1e-6);
        cells.insert({piece->cells()[2 * i], piece->cells()[2 * i + 1]});
    }
    // The set drops repeated pairs, so equal sizes prove that no two points share a cell.
    EXPECT_EQ(static_cast<int>(cells.size()), piece->pointCount());
    float direction[3], size, offset;
    EXPECT_TRUE(piece->rowAxis(direction, size, offset));
    EXPECT_FLOAT_EQ(size, 0.001f);
    // Every line was deleted once meshed but the last.
    for (int k = 0; k + 1 < processor.lineCount(); ++k)
        EXPECT_EQ(processor.line(k), nullptr);
}

TEST(GridBuilder, TurnBeyondTheDeviationMakesTwoPieces) {
    LineProcessor processor;
    // The view turns by 60 degrees halfway: the scan planes turn with it.
    feedSweep(processor, 30, 0.001f, 0.001f, [](int k) {
        return k < 15 ? P3{0, 0, -1} : P3{0, 0.8660254f, -0.5f};
    });
    GridBuilder builder(&processor);
    builder.setMaxEdgeLength(0.003f);
    ASSERT_TRUE(builder.build());
    EXPECT_EQ(builder.pieceCount(), 2);
    // Taking a piece passes ownership to the caller. Its slot then reads null, and the second
    // piece does not move down into it.
    std::unique_ptr<GridPiece> taken(builder.takePiece(0));
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(builder.piece(0), nullptr);
}

TEST(GridBuilder, LargeRunGrowsTheCellAndANullSlotIsSkipped) {
    LineProcessor processor;
    // 40 points at a step of 10/39 span 10 in x, and 11 lines at a distance of 1 span 10 in y.
    feedSweep(processor, 11, 10.0f / 39, 1.0f, [](int) { return P3{0, 0, -1}; });
    // takeLine hands the line over, so the caller deletes it, and slot 5, the line at y = 5, stays
    // null.
    delete processor.takeLine(5);
    GridBuilder builder(&processor);
    builder.setCellSize(0.001f);
    builder.setMaxEdgeLength(2);
    ASSERT_TRUE(builder.build());
    // Cells of 0.001 would need 10000 across a run of 10, so the requested size is raised to
    // 10/2048, about 0.0049.
    EXPECT_FLOAT_EQ(builder.cellSize(), 10.0f / 2048);
    ASSERT_EQ(builder.pieceCount(), 1);
    // The strips on both sides of the missing line are gone: rows near y = 5
    // (cell size 10/2048) stay empty.
    const GridPiece* piece = builder.piece(0);
    for (int i = 0; i < piece->pointCount(); ++i) {
        const float y = piece->points()[3 * i + 1];
        // The band stops 0.01, about two cells, short of the lines at y = 4 and y = 6, so their
        // own points are not caught when they fall into cells.
        EXPECT_FALSE(y > 4.01f && y < 5.99f) << y;
    }
}

}  // namespace
