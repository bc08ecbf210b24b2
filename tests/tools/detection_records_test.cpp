// The sticker-detection record over a coloured point object: positions of
// the stickers from the object's view, selection around one, the report,
// and a record over an object without points.

#include "tools/sticker_detection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/bit_vector.h"
#include "tools_fixture.h"

namespace {

class StickerDetectionRecordTest : public ToolTest {};

TEST_F(StickerDetectionRecordTest, StickerDetectorRecordFindsTheStickersOfAPointObject) {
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
        EXPECT_LT(std::hypot(c.x - centres[k - 1][0], c.y - centres[k - 1][1]), 0.0005);
    }
    BitVector around(10);
    const double at[3] = {0.008, 0.008, 0.0};
    record.selectWithinRadius(&around, at, 0.0010001);
    EXPECT_EQ(around.getNumSet(), 13) << "the points within two spacings";
    LumWString text;
    EXPECT_TRUE(record.report(text).isEmpty());

    StickerDetection none(nullptr);
    EXPECT_EQ(none.detector(), nullptr);
    EXPECT_FALSE(none.detect(&found));
    EXPECT_EQ(found.size(), 0);
}

}  // namespace
