// The scan-line resampler on small line scans: the line measures, points
// filled between lines no farther apart than the spacing allows, nothing
// filled across an edge shorter than the spacing, repeated runs alike,
// restore (repeated, colours kept), commit and undo, refused spacings
// (not above 0, not finite, or too fine for the lines or the memory).

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/points/stand_in_real_p_array_factory.h"
#include "host/services/stand_in_system_util.h"
#include "host_api/isystem_util.h"
#include "support/line_scan_objects.h"
#include "tools/ipoint_resampler.h"
#include "tools/point_resampler.h"
#include "tools_fixture.h"

namespace {

class ResamplerTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));
    }

    // Four lines of 41 points 0.05 apart along x, 0.3 apart in y, on z = 0,
    // coloured by their line when asked.
    static IPtr<StandInPoints> sheet(bool coloured) {
        std::vector<TestLine> lines;
        for (int k = 0; k < 4; ++k)
            lines.push_back({1, row(41, 0.05, 0.3 * k)});
        IPtr<StandInPoints> points = lineScan(lines);
        if (coloured) {
            points->enableScanLineData(true);
            for (int i = 1; i <= points->pointCount(); ++i) {
                const float rgb[3] = {0.25f * ((i - 1) / 41), 0.5f, 1.0f};
                points->positions()->putColorFloats(i, rgb);
            }
        }
        return points;
    }
};

TEST_F(ResamplerTest, MeasuresSpacingAndLineDistance) {
    IPtr<StandInPoints> points = sheet(false);
    IPtr<IPointResampler> resampler = make<IPointResampler>();
    ASSERT_TRUE(resampler);
    double spacing = -1, distance = -1;
    EXPECT_FALSE(resampler->measureLines(spacing, distance)) << "not attached";
    ASSERT_TRUE(resampler->attach(points.get()));
    EXPECT_FALSE(resampler->attach(points.get()));
    ASSERT_TRUE(resampler->measureLines(spacing, distance));
    EXPECT_NEAR(spacing, 0.05, 1e-6);
    EXPECT_NEAR(distance, 0.3, 1e-6);

    IPtr<StandInPoints> plain = cloud(30, false, false);
    IPtr<IPointResampler> none = make<IPointResampler>();
    ASSERT_TRUE(none->attach(plain.get()));
    EXPECT_FALSE(none->measureLines(spacing, distance));
    EXPECT_EQ(spacing, 0.0);
    EXPECT_EQ(distance, 0.0);
}

// Spacing 0.099: each line keeps every other point and three points fill
// each 0.3 cross edge, so no spot of the sheet is as far as the spacing
// from a point; two runs give the same set.
TEST_F(ResamplerTest, FillsBetweenLinesAndRepeatsExactly) {
    IPtr<StandInPoints> points = sheet(true);
    IPtr<IPointResampler> resampler = make<IPointResampler>();
    ASSERT_TRUE(resampler->attach(points.get()));
    ASSERT_TRUE(resampler->resample(0.099));
    const PointFingerprint once = fingerprintOf(*points);
    int between = 0;
    for (int i = 1; i <= points->pointCount(); ++i) {
        const double y = at(*points, i).y / 0.3;
        if (std::fabs(y - std::round(y)) > 0.1) ++between;
    }
    EXPECT_GT(between, 40);
    double worst = 0;
    for (double x = 0; x <= 2.0; x += 0.025)
        for (double y = 0; y <= 0.9; y += 0.025) {
            double nearest = 1e9;
            for (int i = 1; i <= points->pointCount(); ++i)
                if (!points->deletedBits()->isSet(i))
                    nearest = std::min(nearest, (at(*points, i) - NaxVector(x, y, 0)).length());
            worst = std::max(worst, nearest);
        }
    EXPECT_LT(worst, 0.099);
    EXPECT_LT(points->liveCount(), 164) << "thinned";
    ASSERT_TRUE(resampler->resample(0.099));
    EXPECT_EQ(fingerprintDifference(once, fingerprintOf(*points)), "");
}

// Spacing 0.5 exceeds the 0.3 between lines: nothing is filled in.
TEST_F(ResamplerTest, ACrossEdgeShorterThanTheSpacingInsertsNothing) {
    IPtr<StandInPoints> points = sheet(false);
    IPtr<IPointResampler> resampler = make<IPointResampler>();
    ASSERT_TRUE(resampler->attach(points.get()));
    ASSERT_TRUE(resampler->resample(0.5));
    ASSERT_GT(points->liveCount(), 0);
    for (int i = 1; i <= points->pointCount(); ++i) {
        const double y = at(*points, i).y / 0.3;
        EXPECT_NEAR(y, std::round(y), 1e-9) << i;
    }
}

// With a selection only the selected lines take part: the others stay as
// they were, and the points filled in between are selected.
TEST_F(ResamplerTest, ASelectionLimitsTheRunAndSelectsTheNewPoints) {
    IPtr<StandInPoints> points = sheet(false);
    for (int i = 1; i <= 82; ++i)
        points->selectedBits()->set(i);  // the first two lines
    IPtr<IPointResampler> resampler = make<IPointResampler>();
    ASSERT_TRUE(resampler->attach(points.get()));
    ASSERT_TRUE(resampler->resample(0.099));
    int untouched = 0, filled = 0;
    for (int i = 1; i <= points->pointCount(); ++i) {
        if (points->deletedBits()->isSet(i)) continue;
        const NaxVector p = at(*points, i);
        if (p.y > 0.45) {
            ++untouched;
            EXPECT_FALSE(points->selectedBits()->isSet(i)) << i;
        } else if (p.y > 0.01 && p.y < 0.29) {
            ++filled;
            EXPECT_TRUE(points->selectedBits()->isSet(i)) << i;
        }
    }
    EXPECT_EQ(untouched, 82) << "the unselected lines keep every point";
    EXPECT_GT(filled, 20);
}

// Restore (twice: the snapshot stays) and a refused spacing give the
// object back with its colours; commit leaves one step whose undo does.
TEST_F(ResamplerTest, RestoreCommitAndRefusedSpacings) {
    IPtr<StandInPoints> points = sheet(true);
    points->selectedBits()->set(5);
    points->deletedBits()->set(7);
    const PointFingerprint start = fingerprintOf(*points);
    IPtr<IPointResampler> resampler = make<IPointResampler>();
    ASSERT_TRUE(resampler->attach(points.get()));
    for (const double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        ASSERT_TRUE(resampler->resample(0.099));
        EXPECT_FALSE(resampler->resample(bad)) << bad;
        EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "") << bad;
    }
    ASSERT_TRUE(resampler->resample(0.099));
    resampler->restore();
    resampler->restoreAgain();
    EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "");
    EXPECT_EQ(points->history().size(), 0);

    ASSERT_TRUE(resampler->resample(0.099));
    const PointFingerprint resampled = fingerprintOf(*points);
    resampler->commit();
    EXPECT_EQ(points->history().size(), 1);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "");
    ASSERT_TRUE(points->redo());
    EXPECT_EQ(fingerprintDifference(resampled, fingerprintOf(*points)), "");
}

// 1e-6 and 1e-300 would put more points on a 0.3 cross edge than a line may
// hold (65535): too fine for these lines. 1e-5 puts 29999 points on an
// edge, within a line's count, but more in all than a small memory holds.
// Each is refused before a point is made, the object as it was, and the
// refusal names its count.
TEST_F(ResamplerTest, ASpacingTooFineForTheLinesOrTheMemoryIsRefused) {
    IPtr<StandInPoints> points = sheet(false);
    const PointFingerprint start = fingerprintOf(*points);
    IPtr<IPointResampler> resampler = make<IPointResampler>();
    ASSERT_TRUE(resampler->attach(points.get()));
    const PointResampler& tool = *asClass<PointResampler>(resampler.get());
    IPtr<StandInSystemUtil> system(new StandInSystemUtil);
    host().addService(ISystemUtil::kInterfaceName, system.get());
    using Refusal = PointResampler::Refusal;
    struct Case {
        double spacing;
        std::int64_t memory;  // bytes the process may still take
        Refusal::Kind kind;
        double count;  // 0: not looked at
    };
    const Case cases[] = {
        // The longest cross edge: the diagonal of 0.05 by 0.3.
        {1e-6, 1 << 30, Refusal::kTooManyAcross, 304138},
        {1e-300, 1 << 30, Refusal::kTooManyAcross, 0},
        {1e-5, 1 << 20, Refusal::kTooManyPoints, 0},
        {1e-5, std::int64_t{1} << 33, Refusal::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        system->setAvailableMemory(c.memory);
        EXPECT_EQ(resampler->resample(c.spacing), c.kind == Refusal::kNone);
        EXPECT_EQ(tool.refusal().kind, c.kind);
        if (c.count > 0) {
            EXPECT_NEAR(tool.refusal().count, c.count, 1.0);
        }
        if (c.kind == Refusal::kTooManyPoints) {
            EXPECT_GT(tool.refusal().count, 1e6) << "three gaps of edges of 29999 points";
            EXPECT_EQ(tool.refusal().limit,
                      std::floor((1 << 20) / PointResampler::kBytesPerNewPoint));
        }
        if (c.kind != Refusal::kNone) {
            EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "");
        }
    }
}

}  // namespace
