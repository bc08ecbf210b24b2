// The detection records over point objects: the grid-detection record makes
// a host scan of the valid points and their cells; the sticker-detection
// record finds the stickers of a coloured object and selects around one.

#include "tools/sticker_detection.h"

#include "data/grid/inax_grid_array.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/grid_detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "runtime/bit_vector.h"
#include "tools_fixture.h"

namespace {

// Runs the two detection records on point sets whose right answer follows from how they are built.
// Each test fills a FloatPArray, hands it to a StandInPoints object and then makes the record from
// that object's pointer. The sticker test paints the colours and sets radii and threshold before
// it detects; the grid test deletes points first and reads the cells back through the scan. Both
// end with input that must give nothing, a null object included.
class DetectionRecordTest : public ToolTest {};

TEST_F(DetectionRecordTest, StickerDetectorRecordFindsTheStickersOfAPointObject) {
    // A 30 mm square at 0.5 mm, grey, with stickers at (8, 8) and (22, 20) mm.
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(61 * 61);
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j)
            positions->append(NaxVector(i * 0.0005, j * 0.0005, 0.0));
    points->setPositions(positions);
    points->enableScanLineData(true);
    const double centres[2][2] = {{0.008, 0.008}, {0.022, 0.020}};
    for (int k = 1; k <= positions->size(); ++k) {
        NaxVector p;
        positions->get(k, p);
        // A sticker is a 0.1 disc inside a 0.9 ring; both differ from the 0.5 background by 0.4,
        // twice the threshold set below.
        float grey = 0.5f;
        for (const auto& c : centres) {
            const double r = std::hypot(p.x - c[0], p.y - c[1]);
            if (r <= 0.0025)
                grey = 0.1f;
            else if (r <= 0.005)
                grey = 0.9f;
        }
        const float rgb[3] = {grey, grey, grey};
        positions->putColorFloats(k, rgb);
    }

    StickerDetection record(points.get());
    ASSERT_NE(record.detector(), nullptr);
    EXPECT_FALSE(record.setRadii(0.005, 0.0025));
    EXPECT_TRUE(record.setRadii(0.0025, 0.005));
    EXPECT_TRUE(record.setColorThreshold(0.2));
    record.prepare(nullptr);
    FloatPArray found;
    ASSERT_TRUE(record.detect(&found));
    ASSERT_EQ(found.size(), 2);
    for (int k = 1; k <= 2; ++k) {
        NaxVector c;
        found.get(k, c);
        // The k-th find is held against the k-th centre, so the order of the finds counts too. The
        // slack is one point spacing.
        EXPECT_LT(std::hypot(c.x - centres[k - 1][0], c.y - centres[k - 1][1]), 0.0005);
    }
    // Ten bits are too few: the point at (8, 8) mm is number 16 * 61 + 16 + 1 = 993, so the
    // selection has to resize the vector.
    BitVector around(10);
    const double at[3] = {0.008, 0.008, 0.0};
    record.selectWithinRadius(&around, at, 0.0010001);
    // In spacings, i * i + j * j <= 4 holds for the centre, 4 points at 1, 4 at the square root of
    // 2 and 4 at 2. The radius is a hair over 1 mm so that rounding loses none of the last four.
    EXPECT_EQ(around.getNumSet(), 13) << "the points within two spacings";
    LumWString text;
    EXPECT_TRUE(record.report(text).isEmpty());

    StickerDetection none(nullptr);
    EXPECT_EQ(none.detector(), nullptr);
    EXPECT_FALSE(none.detect(&found));
    // The two finds of the earlier call must be gone.
    EXPECT_EQ(found.size(), 0);
}

TEST_F(DetectionRecordTest, GridDetectorRecordMakesAScanOfTheValidPoints) {
    // A 20 x 20 lattice (spacings 1 and 2) with three points deleted.
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(400);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            positions->append(NaxVector(i * 1.0, j * 2.0, 0.002 * ((i * 7 + j * 3) % 5)));
    points->setPositions(positions);
    // Number k is i * 20 + j + 1, so these are (0, 4), (3, 16) and (12, 19). No lattice line loses
    // all its points, and the grid keeps its full extent.
    for (int k : {5, 77, 260})
        points->deletedBits()->set(k);

    IPtr<INaxScan> scan = GridDetection(points.get()).detect();
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->pointCount(), 397) << "the deleted points are left out";
    QueryCast<IScan> data(scan->scanData());
    ASSERT_TRUE(data);
    INaxGridArray* grid = data->grid();
    ASSERT_EQ(grid->size(), 397);
    std::set<std::pair<int, int>> cells;
    for (int k = 1; k <= grid->size(); ++k) {
        const NaxGridPoint c = grid->at(k);
        // The insert reports false for a cell already taken: no two points may share one.
        EXPECT_TRUE(cells.insert({c.row, c.col}).second);
    }
    // The product leaves open which lattice direction becomes the rows.
    EXPECT_EQ(grid->rowCount() * grid->columnCount(), 400) << "a 20 x 20 grid";

    // Points on a line are no grid: no scan.
    IPtr<StandInPoints> line(new StandInPoints());
    auto* onLine = new FloatPArray(30);
    for (int i = 0; i < 30; ++i)
        onLine->append(NaxVector(i * 1.0, 0.0, 0.0));
    line->setPositions(onLine);
    EXPECT_FALSE(GridDetection(line.get()).detect());
    EXPECT_FALSE(GridDetection(nullptr).detect());
}

}  // namespace
