// The scan-line pipeline: window, dropping, filters once, normals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "grid/line_processor.h"
#include "grid/line_smoother.h"
#include "scan_line_fixture.h"

namespace {

using namespace ScanHandler;
using scan_line_test::makeLine;
using scan_line_test::P3;
using scan_line_test::stripe;

// Lines across a plane z = 0 seen along -z, one per y.
std::unique_ptr<LineBuffer> planeLine(float y, int n = 20) {
    // The points are 0.1 apart. The spacing and distance figures in the tests below build on this.
    return makeLine(stripe(n, 0.1f, y), {0, 0, -1});
}

TEST(LineProcessor, MeansAreOneBeforeAnyLineAndDefaultsHold) {
    LineProcessor processor;
    // With no lines to average, both means fall back to 1 rather than 0.
    EXPECT_EQ(processor.meanPointSpacing(), 1.0f);
    EXPECT_EQ(processor.meanLineDistance(), 1.0f);
    EXPECT_EQ(processor.lineCount(), 0);
    EXPECT_EQ(processor.windowLine(0), nullptr);
    EXPECT_EQ(processor.windowLine(3), nullptr);
    processor.finish();  // nothing to finish
    EXPECT_EQ(processor.lastShadedIndex(), -1);
}

// A lone line has no neighbour to span a surface with. Its normals are still allocated, so
// hasNormals() is true while each z component stays 0, and a caller can't take the flag as proof
// of usable normals.
TEST(LineProcessor, SingleLineIsShadedAtFinishWithZeroNormals) {
    LineProcessor processor;
    processor.setOrderEnabled(true);
    processor.setDropCloseLinesEnabled(true);
    EXPECT_TRUE(processor.addLine(planeLine(0).release()));  // the first line is never tested
    processor.finish();
    ASSERT_EQ(processor.lineCount(), 1);
    EXPECT_EQ(processor.lastShadedIndex(), 0);
    const LineBuffer* line = processor.line(0);
    ASSERT_TRUE(line->hasNormals());
    for (int i = 0; i < line->count(); ++i)
        EXPECT_EQ(line->normal(i)[2], 0);
}

TEST(LineProcessor, CloseLineDroppedOrKeptWithCopiedNormals) {
    for (bool drop : {true, false}) {
        SCOPED_TRACE(drop);
        // Each round needs a fresh processor, as lines accumulate in it.
        LineProcessor processor;
        processor.setOrderEnabled(true);
        processor.setDropCloseLinesEnabled(drop);
        EXPECT_TRUE(processor.addLine(planeLine(0).release()));
        EXPECT_TRUE(processor.addLine(planeLine(0.3f).release()));
        // A line on the same scan plane as the newest one repeats it.
        EXPECT_EQ(processor.addLine(planeLine(0.3f).release()), !drop);
        // This line lies 0.3 from the newest line whether or not the repeat was kept, so it is
        // accepted in both rounds.
        EXPECT_TRUE(processor.addLine(planeLine(0.6f).release()));
        processor.finish();
        ASSERT_EQ(processor.lineCount(), drop ? 3 : 4);
        // With neither decimation nor another thinning filter switched on, each kept line still
        // has its 20 points: 60 in all when the repeat is dropped, 80 when it is kept.
        EXPECT_EQ(processor.totalPointCount(), 20 * processor.lineCount());
        for (int k = 0; k < processor.lineCount(); ++k) {
            const LineBuffer* line = processor.line(k);
            ASSERT_TRUE(line->hasNormals()) << k;
            for (int i = 0; i < line->count(); ++i)
                EXPECT_NEAR(line->normal(i)[2], 1.0f, 1e-4) << k << " " << i;
        }
    }
}

TEST(LineProcessor, DecimationEffectiveSpacingIsTwoAndAHalfSpacings) {
    LineProcessor processor;
    processor.setDecimateEnabled(true);
    processor.addLine(planeLine(0).release());
    EXPECT_NEAR(processor.effectiveSpacing(), 0.25f, 1e-6);  // 2s + s/2 for s = 0.1
    // The count is read before finish(), so thinning has already happened inside addLine().
    EXPECT_LT(processor.line(0)->count(), 20);
}

TEST(LineProcessor, FinishRunsNoFilterAgain) {
    // Smoothing changes a wavy line each time it runs: the last line must
    // equal one smoothing of its input.
    auto wavy = [](float y) {
        std::vector<P3> points;
        for (int i = 0; i < 30; ++i)
            points.push_back({static_cast<float>(i) * 0.1f, y, (i % 2 ? 0.02f : -0.02f)});
        return makeLine(points, {0, 0, -1});
    };
    LineProcessor processor;
    processor.setSmoothEnabled(true);
    processor.setOrderEnabled(true);
    std::vector<std::unique_ptr<LineBuffer>> expected;
    for (int k = 0; k < 3; ++k) {
        auto line = wavy(0.5f * static_cast<float>(k));
        // The copy must be made before the line is handed over, because the processor smooths the
        // line it receives.
        expected.push_back(std::make_unique<LineBuffer>(*line));
        processor.addLine(line.release());
    }
    processor.finish();
    LineSmoother smoother;
    for (int k = 0; k < 3; ++k) {
        smoother.setLine(expected[static_cast<size_t>(k)].get());
        // The width of three spacings has to match the one the processor uses. The points are
        // compared for exact equality, which holds only if the same smoothing runs once on the
        // same input.
        smoother.smooth(expected[static_cast<size_t>(k)]->spacing() * 3.0f);
        const LineBuffer* got = processor.line(k);
        for (int i = 0; i < got->count(); ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(got->point(i)[c], expected[static_cast<size_t>(k)]->point(i)[c]) << k;
    }
}

TEST(LineProcessor, CylinderNormalsAreTrueAndFaceTheScanner) {
    // 200 lines of 500 points around a cylinder of radius 1 (axis z), the
    // scanner at the axis looking outwards along the radius.
    constexpr int kLines = 200, kPoints = 500;
    LineProcessor processor;
    processor.setOrderEnabled(true);
    std::vector<std::vector<float>> truth;
    for (int k = 0; k < kLines; ++k) {
        // On a radius of 1, steps of 0.005 radians put the lines about 0.005 apart, close to the
        // point step of 0.004. The 200 lines cover 0.995 radians, about 57 degrees.
        const float angle = 0.005f * static_cast<float>(k);
        const P3 radial{std::cos(angle), std::sin(angle), 0};
        std::vector<P3> points;
        for (int i = 0; i < kPoints; ++i)
            points.push_back({radial.x, radial.y, 0.004f * static_cast<float>(i)});
        processor.addLine(makeLine(points, radial).release());
        // The view runs outwards along the radius, so a normal facing the scanner is its opposite.
        // Its z is 0, which is why the comparison below needs only x and y.
        truth.push_back({-radial.x, -radial.y, 0});
    }
    processor.finish();
    int good = 0, total = 0;
    // A normal counts as good within 3 degrees of the true one, a cosine of at least about 0.9986.
    const float limit = std::cos(3 * std::numbers::pi_v<float> / 180);
    for (int k = 0; k < processor.lineCount(); ++k) {
        const LineBuffer* line = processor.line(k);
        ASSERT_TRUE(line->hasNormals());
        for (int i = 0; i < line->count(); ++i, ++total) {
            const float* n = line->normal(i);
            const float c =
                n[0] * truth[static_cast<size_t>(k)][0] + n[1] * truth[static_cast<size_t>(k)][1];
            good += c >= limit ? 1 : 0;
            // Unlike the accuracy count, this holds for every point: no normal may point away from
            // the scanner. A zero normal gives 0 and passes.
            EXPECT_LE(ScanHandler::dot3(n, line->viewDirection()), 0.0f);
        }
    }
    // 200 lines of 500 points make 100000, so at least 95000 must be good. Multiplying before
    // dividing keeps the integer arithmetic exact.
    EXPECT_GE(good, total * 95 / 100);
}

}  // namespace
