// The scan-line converter, the line source over a host point object and the
// gap filler, made by interface name as the tools make them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "grid/iscan_line_converter.h"
#include "grid/iscan_line_simulator_complex0d.h"
#include "grid/line_buffer.h"
#include "grid_fixture.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/icomplex0d.h"
#include "host_api/iscan_line_util.h"
#include "modifiers/iscan_line_interpolator.h"

namespace {

struct LinePoint {
    double x, y, z;
    int scan, line, position;
};

// A point object with the given points and records, colours when asked.
IPtr<StandInPoints> lineObject(const std::vector<LinePoint>& points, bool colours = false) {
    IPtr<StandInPoints> object(new StandInPoints());
    const int n = static_cast<int>(points.size());
    IPtr<DoublePArray> positions(new DoublePArray(n));
    IPtr<NaxScanLineArray> lines(new NaxScanLineArray(n));
    for (int i = 1; i <= n; ++i) {
        const LinePoint& p = points[static_cast<size_t>(i - 1)];
        positions->append(NaxVector(p.x, p.y, p.z));
        lines->setPoint(i, p.scan, p.line, p.position);
    }
    object->setPositions(positions.get());
    object->setScanLines(lines.get());
    if (colours) {
        object->enableScanLineData(true);
        for (int i = 1; i <= n; ++i) {
            const float rgb[3] = {static_cast<float>(i) / 10, 0.5f, 0};
            positions->putColorFloats(i, rgb);
        }
    }
    return object;
}

// The value as a float holds it.
double asFloat(double v) {
    const float rounded = static_cast<float>(v);
    return rounded;
}

class ScanLineSourcesTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));  // the colour store
    }
};

TEST_F(ScanLineSourcesTest, ConverterTakesTheFallbackViewBelowHalfALength) {
    IPtr<StandInPoints> object = lineObject({{0, 0, 0, 1, 1, 1},
                                             {1, 0, 0.1, 1, 1, 2},
                                             {2, 0, 0, 1, 1, 3},
                                             {0, 1, 0, 1, 2, 1},
                                             {2, 1, 0, 1, 2, 2}});
    NaxScanLineArray* records = NaxScanLineArray::queryFrom(object->scanLines());
    records->appendLineDirection(1, 1, NaxVector(0, 0, -1));
    // Line (1, 2) has none: its fallback is the mean of its scan's lines.
    IPtr<IScanLineUtil> util = newHostObject<IScanLineUtil>();
    ASSERT_TRUE(util->bind(object.get(), nullptr));
    IPtr<IScanLine_Converter> converter = make<IScanLine_Converter>();
    ASSERT_TRUE(converter);
    ScanHandler::LineBuffer buffer;
    ASSERT_TRUE(converter->convert(util->line(1), &buffer, true, true, true));
    EXPECT_EQ(buffer.count(), 3);
    EXPECT_FLOAT_EQ(buffer.point(1)[2], 0.1f);
    EXPECT_FLOAT_EQ(buffer.viewDirection()[2], -1.0f);
    EXPECT_TRUE(buffer.hasValidPlane());
    EXPECT_TRUE(buffer.hasLineDirection());
    ASSERT_TRUE(converter->convert(util->line(2), &buffer, false, true, false));
    EXPECT_EQ(buffer.count(), 2);
    EXPECT_FLOAT_EQ(buffer.viewDirection()[2], -1.0f);
    EXPECT_FALSE(buffer.hasSpacing() && buffer.spacing() == 0);
    // A straight line on a flat surface: its scan plane holds the chord and
    // the view, whatever the undetermined fit gave.
    ASSERT_TRUE(converter->convert(util->line(2), &buffer, true, true, true));
    EXPECT_TRUE(buffer.hasValidPlane());
    EXPECT_NEAR(std::fabs(buffer.plane().normal[1]), 1.0f, 1e-6);
    EXPECT_TRUE(buffer.hasLineDirection());
}

TEST_F(ScanLineSourcesTest, SimulatorServesEveryLineWithConsistentPlanes) {
    // Three bent lines whose fitted planes would alternate in sign.
    std::vector<LinePoint> points;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i)
            points.push_back({double(i), double(k), (i - 2) * (i - 2) * 0.1 * (k % 2 ? -1 : 1), 1,
                              k + 1, i + 1});
    IPtr<StandInPoints> object = lineObject(points);
    IPtr<IScanLineSimulator_Complex0D> simulator = make<IScanLineSimulator_Complex0D>();
    ASSERT_TRUE(simulator);
    EXPECT_FALSE(simulator->start());
    EXPECT_EQ(simulator->tolerance(), 0);
    ASSERT_TRUE(simulator->setInput(object.get(), false));
    ASSERT_TRUE(simulator->start());
    ScanHandler::LineBuffer buffer;
    std::vector<float> normalsZ;
    float previous[3] = {0, 0, 0};
    int lines = 0;
    while (simulator->nextLine(&buffer)) {
        ++lines;
        EXPECT_EQ(buffer.count(), 5);
        if (lines > 1) {
            EXPECT_GE(ScanHandler::dot3(buffer.plane().normal, previous), 0);
        }
        ScanHandler::copy3(previous, buffer.plane().normal);
    }
    EXPECT_EQ(lines, 3);
    EXPECT_GT(simulator->tolerance(), 1.0);
}

TEST_F(ScanLineSourcesTest, InterpolatorFillsGapsWithinStepAndMaxGap) {
    IPtr<StandInPoints> object = lineObject({{0, 0, 0, 1, 1, 1},
                                             {1, 0, 0, 1, 1, 2},
                                             {4.5, 0, 0, 1, 1, 3},  // 1.0, 3.5
                                             {0, 1, 0, 2, 1, 1},
                                             {2.5, 1, 0, 2, 1, 2},  // 2.5
                                             {9, 9, 9, 2, 2, 1},    // alone
                                             {7, 7, 7, 0, 0, 0}},   // on no line
                                            true);
    IPtr<IScanLine_Interpolator> interpolator = make<IScanLine_Interpolator>();
    ASSERT_TRUE(interpolator);
    EXPECT_FALSE(interpolator->interpolate(1, 3));  // nothing bound
    EXPECT_EQ(interpolator->takeFirstResult(), nullptr);
    ASSERT_TRUE(interpolator->setPoints(object->complexView()));
    EXPECT_FALSE(interpolator->setPoints(object->complexView()));
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(interpolator->interpolate(bad, 3)) << bad;
    EXPECT_FALSE(interpolator->interpolate(1, std::numeric_limits<double>::infinity()));

    ASSERT_TRUE(interpolator->interpolate(1, 3));
    IPtr<FloatPArray> points(interpolator->takeFirstResult());
    IPtr<NaxScanLineArray> lines(interpolator->takeSecondResult());
    points->release();  // the taken reference, now held by the pointer
    lines->release();
    // Line (1, 1) unchanged (gaps 1 = step and 3.5 > maxGap); line (2, 1)
    // gets 2 points at 1/3 and 2/3; the line of one point and the point on
    // no line are kept: filling gaps takes no point away.
    ASSERT_EQ(points->size(), 9);
    ASSERT_EQ(lines->pointCount(), 9);
    const int expected[9][3] = {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {2, 1, 1}, {2, 1, 2},
                                {2, 1, 3}, {2, 1, 4}, {2, 2, 1}, {0, 0, 0}};
    for (int i = 1; i <= 9; ++i) {
        int scan = 0, line = 0, position = 0;
        lines->getPoint(i, scan, line, position);
        EXPECT_EQ((std::vector<int>{scan, line, position}),
                  (std::vector<int>{expected[i - 1][0], expected[i - 1][1], expected[i - 1][2]}));
    }
    NaxVector p;
    points->get(5, p);
    EXPECT_NEAR(p.x, 2.5 / 3, 1e-6);
    // Colours: kept points their own, inserted ones the blend of the ends.
    ASSERT_TRUE(points->colorsInUse());
    float c[3];
    points->getColorFloats(4, c);
    EXPECT_FLOAT_EQ(c[0], 0.4f);
    points->getColorFloats(6, c);
    EXPECT_NEAR(c[0], 0.4f + (0.5f - 0.4f) * 2 / 3, 1e-6);
    points->get(9, p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(interpolator->takeFirstResult(), nullptr);
}

TEST_F(ScanLineSourcesTest, InterpolatorGivesAGapAPointPerWholeStepItHolds) {
    // One line from (base, 0, 0) along x (or along y), gaps up to 1 mm: a gap
    // longer than the step gets floor(length / step) evenly spaced points, so
    // that no spacing made is above the step; the last of them is left out
    // where it would land within the rounding of the gap's ends (in doubles,
    // or in floats) on its far end, so lines spaced at a whole number of
    // steps keep the step. The rounding is that of the coordinates the gap
    // runs along: a line across x at 1000 m gets what it gets at 3 m. The
    // result is held relative to its origin and lies where the line lies,
    // near zero or far from it.
    constexpr double kStep = 0.0001;
    struct Case {
        const char* what;
        double base;             // x of the first point
        std::vector<double> xs;  // offsets from it along the line
        double slope;            // z rises by this times the offset
        bool floats;             // the positions rounded to floats
        double step;
        int made;             // the points the line then has
        bool alongY = false;  // the line runs along y, x stays at base
    };
    const std::vector<double> even = {0, kStep, 2 * kStep, 3 * kStep, 4 * kStep};
    const Case cases[] = {
        {"a gap of 0.3 mm at a step of 0.14 mm: two points", 3, {0, 0.0003}, 0, false, 0.00014, 4},
        {"spaced at the step in doubles", 3, even, 0, false, kStep, 5},
        {"spaced at the step in floats", 3, even, 0, true, kStep, 5},
        {"spaced at the step 6e6 from zero", 6e6, even, 0, false, kStep, 5},
        {"spaced at the step along x, 5 % slanted: a point each", 3, even, 0.05, false, kStep, 9},
        {"a gap of 1.3 steps: one point", 3, {0, 1.3 * kStep}, 0, false, kStep, 3},
        {"a gap of two steps: one point", 3, {0, 2 * kStep}, 0, false, kStep, 3},
        {"a gap of 2.5 steps: two points", 3, {0, 2.5 * kStep}, 0, false, kStep, 4},
        {"a gap of 2.5 steps 6e6 from zero", 6e6, {0, 2.5 * kStep}, 0, false, kStep, 4},
        {"a gap above the largest: none", 3, {0, 11 * kStep}, 0, false, kStep, 2},
        {"0.305 mm at 0.14 mm in floats across x at 1000 m: two points",
         1000,
         {0, 0.000305},
         0,
         true,
         0.00014,
         4,
         true},
        {"the same at 0 m", 0, {0, 0.000305}, 0, true, 0.00014, 4, true},
        // Floats along x at 1000 m are 0.061 mm apart: the gap is 0.30518 mm,
        // its ends each rounded by up to 0.031 mm; the second point would
        // land 0.025 mm before the far end.
        {"0.305 mm at 0.14 mm in floats along x at 1000 m: one point",
         1000,
         {0, 0.000305},
         0,
         true,
         0.00014,
         3},
    };
    // One case; a failed assertion ends only its own case.
    auto check = [&](const Case& c) {
        const auto held = [&](double v) { return c.floats ? asFloat(v) : v; };
        std::vector<LinePoint> line;
        for (size_t k = 0; k < c.xs.size(); ++k) {
            const double x = held(c.alongY ? c.base : c.base + c.xs[k]);
            const double y = held(c.alongY ? c.xs[k] : 0);
            line.push_back({x, y, c.slope * c.xs[k], 1, 1, static_cast<int>(k + 1)});
        }
        IPtr<StandInPoints> object = lineObject(line);
        IPtr<IScanLine_Interpolator> interpolator = make<IScanLine_Interpolator>();
        ASSERT_TRUE(interpolator->setPoints(object->complexView()));
        ASSERT_TRUE(interpolator->interpolate(c.step, 0.001));
        IPtr<FloatPArray> points(interpolator->takeFirstResult());
        points->release();
        IPtr<NaxScanLineArray> lines(interpolator->takeSecondResult());
        lines->release();
        ASSERT_EQ(points->size(), c.made);
        const NaxVector origin = interpolator->resultOrigin();
        const auto along = [&](const NaxVector& p) { return c.alongY ? p.y : p.x; };
        const NaxVector first(line.front().x, line.front().y, line.front().z);
        const NaxVector last(line.back().x, line.back().y, line.back().z);
        const double part = (along(last) - along(first)) / (c.made - 1);
        for (int i = 1; i <= points->size(); ++i) {
            NaxVector p;
            points->get(i, p);
            EXPECT_NEAR(along(origin + p), along(first) + (i - 1) * part, 1e-6) << i;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

}  // namespace
