// The scan-line kernel's stages, on small lines.

#include <gtest/gtest.h>

#include <cfloat>
#include <numbers>

#include "grid/line_cleaner.h"
#include "grid/line_shading.h"
#include "grid/line_smoother.h"
#include "grid/line_thinning.h"
#include "scan_line_fixture.h"

namespace {

using namespace ScanHandler;
using scan_line_test::makeLine;
using scan_line_test::P3;
using scan_line_test::stripe;

TEST(LineDecimator, StraightEvenLineKeepsEndsAndChordBreaks) {
    // Ten points 1 apart on a straight line, minSpacing 3.5: the chord test
    // never fails on a straight line, so only the spacing rule thins it.
    auto straight = makeLine(stripe(10, 1, 0));
    LineDecimator decimator;
    decimator.setLine(straight.get());
    ASSERT_TRUE(decimator.decimate(3.5f, 0.01f));
    std::vector<float> xs;
    for (int i = 0; i < straight->count(); ++i)
        xs.push_back(straight->point(i)[0]);
    EXPECT_EQ(xs, (std::vector<float>{0, 4, 8, 9}));

    auto spacingOnly = makeLine(stripe(10, 1, 0));
    decimator.setLine(spacingOnly.get());
    decimator.decimate(3.5f, FLT_MAX);
    EXPECT_EQ(spacingOnly->count(), 4);

    // A bend: the chord from 0 to 3 passes far from the corner at 2, so the
    // point before the failing one stays.
    auto bent = makeLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.5f, 1, 0}, {2.5f, 2, 0}, {9, 9, 0}});
    decimator.setLine(bent.get());
    decimator.decimate(3, 0.1f);
    std::vector<float> kept;
    for (int i = 0; i < bent->count(); ++i)
        kept.push_back(bent->point(i)[0]);
    EXPECT_EQ(kept, (std::vector<float>{0, 2, 2.5f, 9}));
}

TEST(LineAngleFilter, HalfPiKeepsEveryPointEdgeOnIncluded) {
    // An edge-on stretch: the points run along the view direction z.
    auto line = makeLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}});
    LineAngleFilter filter;
    filter.setLine(line.get());
    ASSERT_TRUE(filter.filter(std::numbers::pi_v<float> / 2, 0.1f));
    EXPECT_EQ(line->count(), 6);
    ASSERT_TRUE(filter.filter(0.5f, 0.1f));
    EXPECT_EQ(line->count(), 3);  // the three points of the steep and edge-on stretch go

    auto noView = makeLine(stripe(3, 1, 0), {0, 0, 0});
    filter.setLine(noView.get());
    EXPECT_FALSE(filter.filter(1, 1));
}

TEST(LineOutlierFinder, FlagsIsolatedPointsAndNeverAPairOrTheirOrder) {
    auto pair = makeLine(stripe(2, 1, 0));
    LineOutlierFinder finder;
    finder.setLine(pair.get());
    ASSERT_TRUE(finder.findOutliers(2));
    EXPECT_EQ(pair->count(), 2);

    auto spiky =
        makeLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 5}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    spiky->ensureNormals();
    for (int i = 0; i < spiky->count(); ++i)
        spiky->normal(i)[0] = static_cast<float>(i);
    finder.setLine(spiky.get());
    ASSERT_TRUE(finder.findOutliers(2));
    EXPECT_TRUE(finder.isOutlier(3));
    EXPECT_FALSE(finder.isOutlier(2));
    ASSERT_EQ(spiky->count(), 6);
    // Normals moved with their points.
    EXPECT_EQ(spiky->point(3)[0], 4.0f);
    EXPECT_EQ(spiky->normal(3)[0], 4.0f);
}

TEST(LineCleaner, NeedsMoreThanFifteenPointsBelowTheLimit) {
    LineCleaner cleaner;
    EXPECT_FALSE(cleaner.setLine(2, nullptr));
    for (int n : {15, 16}) {
        auto previous = makeLine(stripe(n, 1, 0), {0, 1, 0});
        auto next = makeLine(stripe(n, 1, 0, [](float, float) { return 0.01f; }), {0, 1, 0});
        cleaner.setLine(0, previous.get());
        cleaner.setLine(1, next.get());
        float distance = -1;
        EXPECT_EQ(cleaner.isTooClose(1, &distance), n == 16) << n;
        EXPECT_NEAR(distance, 0.01f, 1e-6);
        EXPECT_FALSE(cleaner.isTooClose(0.005f, nullptr));
    }
    auto noPlane = makeLine({{0, 0, 0}});
    cleaner.setLine(1, noPlane.get());
    float distance = -1;
    EXPECT_FALSE(cleaner.isTooClose(1, &distance));
    EXPECT_EQ(distance, 0);
}

TEST(LineShader, NoNeighboursLeavesZeroNormalsAndFillHasNothingToSpread) {
    auto line = makeLine(stripe(5, 1, 0), {0, 1, 0});
    LineShader shader;
    EXPECT_FALSE(shader.setLine(3, line.get()));
    shader.setLine(1, line.get());
    EXPECT_FALSE(shader.computeNormals(3, 3));
    ASSERT_TRUE(line->hasNormals());
    shader.fillMissingNormals(100);
    for (int i = 0; i < line->count(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(line->normal(i)[k], 0);
}

TEST(LineShader, NormalsOfAPlaneFaceTheScannerAndGapsAreFilled) {
    // Three lines on the plane z = 0 seen from above: the view points from
    // the scanner to the surface, (0, 0, -1).
    auto a = makeLine(stripe(8, 1, -1), {0, 0, -1});
    auto b = makeLine(stripe(8, 1, 0), {0, 0, -1});
    auto c = makeLine(stripe(8, 1, 1), {0, 0, -1});
    LineShader shader;
    shader.setLine(0, a.get());
    shader.setLine(1, b.get());
    shader.setLine(2, c.get());
    ASSERT_TRUE(shader.computeNormals(1.5f, 2));
    for (int i = 0; i < b->count(); ++i)
        EXPECT_NEAR(b->normal(i)[2], 1.0f, 1e-5) << i;
    for (int k = 0; k < 3; ++k)
        b->normal(3)[k] = 0;
    shader.fillMissingNormals(2);
    EXPECT_NEAR(b->normal(3)[2], 1.0f, 1e-5);

    LineNormalCopier copier;
    auto target = makeLine(stripe(4, 2, 0.1f), {0, 0, -1});
    copier.setSource(b.get());
    copier.setTarget(target.get());
    ASSERT_TRUE(copier.copyNormals(1, 0.5f));
    for (int i = 0; i < target->count(); ++i)
        EXPECT_NEAR(target->normal(i)[2], 1.0f, 1e-5);
    copier.setSource(a.get());  // no normals
    EXPECT_FALSE(copier.copyNormals(1, 0.5f));
}

TEST(LineSmoother, FlattensNoiseWithinThePlaneAndKeepsTheNormalComponent) {
    // A line along x seen along -z, wavy in z: the scan plane is y = 0.
    std::vector<P3> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({static_cast<float>(i) * 0.1f, 0.0f, (i % 2 ? 0.01f : -0.01f)});
    auto line = makeLine(points, {0, 0, -1});
    ASSERT_TRUE(line->hasValidPlane());
    LineSmoother smoother;
    smoother.setLine(line.get());
    ASSERT_TRUE(smoother.smooth(0.35f));
    for (int i = 5; i < 35; ++i) {
        EXPECT_LT(std::fabs(line->point(i)[2]), 0.005f) << i;
        EXPECT_NEAR(line->point(i)[1], 0, 1e-6);
    }
    LineBuffer noPlane(3, false);
    smoother.setLine(&noPlane);
    EXPECT_FALSE(smoother.smooth(1));
}

}  // namespace
