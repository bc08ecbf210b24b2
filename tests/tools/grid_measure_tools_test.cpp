// The grid smoother tool (history at attach, the smoothed points, the
// processing record), the grid evaluator tool's grey colours, and the grid
// distance calculator over the host projector, on stand-in scan objects.

#include <cfloat>
#include <cmath>

#include "geometry/matrix4.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/inax_processing_record.h"
#include "host_api/inax_progress.h"
#include "runtime/distance_info.h"
#include "support/cancelling_progress.h"
#include "support/synthetic_scanner.h"
#include "tools/ipoint_grid_distance_calculator.h"
#include "tools/ipoint_grid_evaluator.h"
#include "tools/ipoint_grid_smoother.h"
#include "tools/point_grid_smoother.h"
#include "tools_fixture.h"

namespace {

// Measures what the smoother, evaluator and distance calculator do on flat synthetic scans, where
// step, height and noise are chosen so that the results can be worked out by hand. SetUp adds the
// grid and point array services to the host before any tool is made by name. A test then builds
// its planes, attaches a tool, runs it and reads the outcome from the tool, from the scan's points
// or from its processing record. The smoother must compute before it can apply or record, and the
// calculator must be set again for each new limit, placement or number of scans.
class GridMeasureToolTest : public ToolTest {
protected:
    void SetUp() override {
        // The base set-up runs first, before host() is used to add services.
        ToolTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
        ASSERT_TRUE(addPointArrayServices(host()));
    }

    // A scan object over a plane z = height of rows x columns cells of
    // `step`, seen along +z, with depth noise.
    static IPtr<StandInScanObject> planeObject(int rows, int columns, double height,
                                               double noise = 0, double step = 0.1) {
        SyntheticScan s;
        s.rows = rows;
        s.columns = columns;
        s.fromCentre = false;
        s.step = step;
        s.planeDistance = height;
        s.noise = noise;
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }

    // Gives a bare pointer out of a temporary QueryCast, so the caller holds no reference and must
    // keep the object alive while it uses the record.
    static INaxProcessingRecord* recordOf(StandInScanObject& object) {
        return QueryCast<INaxProcessingRecord>(object.processingRecord()).get();
    }
};

TEST_F(GridMeasureToolTest, SmootherToolHistorySelectionAndRecord) {
    IPtr<StandInScanObject> scan = planeObject(20, 20, 5, 0.01);
    // History is on, so the empty history checked after the attach comes from skipHistory and not
    // from a disabled history.
    scan->setHistoryEnabled(true);
    IPtr<IPointGridSmoother> unbound = make<IPointGridSmoother>();
    EXPECT_EQ(unbound->compute(2, 2, DBL_MAX), 0);
    EXPECT_FALSE(unbound->isAttached());

    // skipHistory true adds no step; one selected point limits the run.
    scan->scan().selection()->set(45);
    IPtr<IPointGridSmoother> tool = make<IPointGridSmoother>();
    ASSERT_TRUE(tool->attach(scan.get(), true, false));
    EXPECT_FALSE(tool->attach(scan.get(), true, false));
    EXPECT_EQ(scan->history().size(), 0);
    ASSERT_EQ(tool->compute(2, 1, DBL_MAX), 1);
    double v = 0;
    EXPECT_TRUE(tool->value(45, v));
    EXPECT_NE(v, 0.0);
    double other = 1;
    // Point 46 is not selected, so it has no smoothed value to give.
    EXPECT_FALSE(tool->value(46, other));
    NaxVector before;
    // Must be read before apply, which moves the point in place.
    scan->points()->get(45, before);
    tool->apply(DBL_MAX, 1.0);
    NaxVector after;
    scan->points()->get(45, after);
    // Factor 1.0 applies the whole computed shift. Only the sizes are compared, since the sign of
    // v need not follow the z axis.
    EXPECT_NEAR(std::fabs(after.z - before.z), std::fabs(v), 1e-6);  // along the view axis
    tool->restore();
    scan->points()->get(45, after);
    EXPECT_NEAR(after.z, before.z, 1e-6);
    DistanceInfo stats;
    EXPECT_TRUE(tool->statistics(&stats));
    // The statistics run over all 20 x 20 points, although one alone was selected.
    EXPECT_EQ(stats.count(), 400);

    // The record: the widest size in full-resolution steps, the lowest
    // scheme; a record never smoothed takes the applied scheme.
    struct Case {
        int stepFactor, size, type;  // the record before
        int level, scheme;           // the run
        int wantSize, wantType;
    };
    // Size is the larger of the old size and level * stepFactor; type is the smaller of the old
    // type and the scheme, with 0 meaning never smoothed. Row 1: max(4, 3 * 2) = 6 and min(1, 2) =
    // 1. Row 2: the old type 0 does not win, so 2. Row 3: max(5, 2 * 1) = 5 and min(2, 1) = 1.
    const Case cases[] = {
        {2, 4, 1, 3, 2, 6, 1},
        {1, 0, 0, 2, 2, 2, 2},
        {1, 5, 2, 2, 1, 5, 1},
    };
    for (const Case& c : cases) {
        IPtr<StandInScanObject> object = planeObject(8, 8, 5);
        object->setHistoryEnabled(true);
        INaxProcessingRecord* record = recordOf(*object);
        record->setStepFactor(c.stepFactor);
        record->setSmoothing(c.size, c.type);
        IPtr<IPointGridSmoother> t = make<IPointGridSmoother>();
        ASSERT_TRUE(t->attach(object.get(), false, false));
        // With skipHistory false the step is already there after the attach, before anything is
        // computed.
        EXPECT_EQ(object->history().size(), 1);
        t->compute(c.level, c.scheme, DBL_MAX);
        // Nothing was applied here: the record takes level and scheme from the last compute.
        t->recordSmoothing();
        EXPECT_EQ(record->smoothingSize(), c.wantSize);
        EXPECT_EQ(record->smoothingType(), c.wantType);
    }
}

TEST_F(GridMeasureToolTest, SmootherToolOnActiveOrWorkingPointsAsTheNoiseReductionCallsIt) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        IPtr<StandInScanObject> scan = planeObject(20, 20, 5, 0.01);
        IPtr<IPointGridSmoother> tool = make<IPointGridSmoother>();
        ASSERT_TRUE(tool->attach(scan.get(), true, active));  // empty selection
        // The last argument is twice the noise of 0.01 given to the plane.
        ASSERT_EQ(tool->compute(2, 2, 0.01 * 2.0), 1);
        tool->apply(DBL_MAX, 1.0);
        tool->recordSmoothing();
        int moved = 0;
        for (int i = 1; i <= 400; ++i) {
            double v = 0;
            ASSERT_TRUE(tool->value(i, v));
            // Adds 1 for each point with a shift other than zero; the check below asks for more
            // than 300 of the 400.
            moved += v != 0;
        }
        EXPECT_GT(moved, 300);
        // Level 2 stays 2, so the record of a new scan object has a step factor of 1.
        EXPECT_EQ(recordOf(*scan)->smoothingSize(), 2);
        EXPECT_EQ(recordOf(*scan)->smoothingType(), 2);
    }
}

TEST_F(GridMeasureToolTest, EvaluatorPaintsQuarterLevelsDarkestAtTheBorder) {
    IPtr<StandInScanObject> scan = planeObject(30, 30, 5, 0, 0.05);
    IPtr<IPointGridEvaluator> unbound = make<IPointGridEvaluator>();
    unbound->evaluate(1, 0, 4);
    EXPECT_FALSE(scan->points()->hasColors());

    IPtr<IPointGridEvaluator> tool = make<IPointGridEvaluator>();
    ASSERT_TRUE(tool->attach(scan.get()));
    tool->evaluate(1, 1, 4);
    ASSERT_TRUE(scan->points()->hasColors());
    StandInScan& data = scan->scan();
    float corner[3], centre[3];
    data.points()->getColorFloats(data.pointAt(1, 1), corner);
    data.points()->getColorFloats(data.pointAt(15, 15), centre);
    // Row and column 15 lie 14 cells from the nearest border, where the plane reaches the lightest
    // level.
    EXPECT_FLOAT_EQ(centre[0], 1.0f);
    EXPECT_LT(corner[0], centre[0]);
    for (int i = 1; i <= data.points()->size(); ++i) {
        float rgb[3];
        data.points()->getColorFloats(i, rgb);
        EXPECT_EQ(rgb[0], rgb[1]);
        EXPECT_EQ(rgb[1], rgb[2]);
        // Four levels give greys in steps of 0.25, so four times the grey must be close to a whole
        // number. The slack of 0.03 is 0.0075 in the grey itself.
        const float quarters = rgb[0] * 4;
        EXPECT_NEAR(quarters, std::round(quarters), 0.03) << i;
    }
}

TEST_F(GridMeasureToolTest, DistanceCalculatorMeasuresTwoPlanesApartAndKeepsTheSmaller) {
    IPtr<StandInScanObject> a = planeObject(20, 20, 5.0);
    IPtr<StandInScanObject> b = planeObject(20, 20, 5.1);
    INaxScan* scans[2] = {a.get(), b.get()};
    Matrix4 placements[2];
    IPtr<IPointGridDistanceCalculator> tool = make<IPointGridDistanceCalculator>();
    // The 0.5 is the largest distance that counts, well above the gap of 0.1. The default
    // placements leave both planes where they were built.
    ASSERT_TRUE(tool->attachAndSet(scans, placements, 2, 0.5, 1.0, false));
    DistanceInfo stats;
    NaxMM::Array<double> nearest(402);
    for (int p = 1; p <= 400; ++p)
        nearest.set(p, p == 7 ? 0.05 : DBL_MAX);
    tool->measure(&stats, 1, 2, &nearest);  // b's points onto a
    EXPECT_EQ(stats.count(), 400);
    // The minimum stays 0.1: the 0.05 already in the array for point 7 does not enter the
    // statistics.
    EXPECT_NEAR(stats.minimum(), 0.1, 1e-5);
    EXPECT_NEAR(stats.maximum(), 0.1, 1e-5);
    EXPECT_NEAR(nearest.get(1), 0.1, 1e-5);
    EXPECT_EQ(nearest.get(7), 0.05);  // not smaller: kept

    // A limit below the gap counts nothing.
    DistanceInfo none;
    tool->attachAndSet(scans, placements, 2, 0.05, 1.0, false);
    tool->measure(&none, 2, 1, nullptr);
    EXPECT_EQ(none.count(), 0);

    // Placements: b moved down by 0.1 lies on a.
    placements[1] =
        Matrix4(NaxVector(1, 0, 0), NaxVector(0, 1, 0), NaxVector(0, 0, 1), NaxVector(0, 0, -0.1));
    DistanceInfo all;
    tool->attachAndSet(scans, placements, 2, 0.5, 1.0, false);
    tool->measureAll(&all);
    // Both ordered pairs are measured, b onto a and a onto b: 2 * 400.
    EXPECT_EQ(all.count(), 800);
    EXPECT_LT(all.maximum(), 1e-5);

    // One scan: no pair; three: six ordered pairs.
    IPtr<StandInScanObject> c = planeObject(20, 20, 5.2);
    INaxScan* three[3] = {a.get(), b.get(), c.get()};
    Matrix4 still[3];
    DistanceInfo single, six;
    tool->attachAndSet(three, still, 1, 0.5, 1.0, false);
    tool->measureAll(&single);
    EXPECT_EQ(single.count(), 0);
    tool->attachAndSet(three, still, 3, 0.5, 1.0, false);
    tool->measureAll(&six);
    // Six ordered pairs of 400 points. The widest gap, 0.2 between a and c, is still under the
    // limit of 0.5.
    EXPECT_EQ(six.count(), 2400);
    EXPECT_NEAR(six.maximum(), 0.2, 1e-5);
}

// A cancel at a pair's first report (after 1024 of b's 1600 points) ends
// it there, and measureAll with it: no pair after it runs.
TEST_F(GridMeasureToolTest, DistanceCalculatorEndsAtACancelAtItsFirstReport) {
    IPtr<StandInScanObject> a = planeObject(40, 40, 5.0);
    IPtr<StandInScanObject> b = planeObject(40, 40, 5.1);
    INaxScan* scans[2] = {a.get(), b.get()};
    const Matrix4 placements[2];
    IPtr<IPointGridDistanceCalculator> tool = make<IPointGridDistanceCalculator>();
    ASSERT_TRUE(tool->attachAndSet(scans, placements, 2, 0.5, 1.0, false));
    // The tool is not set again for the second round, so it must also work after a cancelled run.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "measureAll" : "measure");
        // A new one each round, so its list of updates starts empty.
        auto* shown = new CancellingFrom(1);
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
        DistanceInfo stats;
        if (all)
            tool->measureAll(&stats);
        else
            EXPECT_FALSE(tool->measure(&stats, 1, 2, nullptr));
        EXPECT_EQ(shown->updates().size(), 1u) << ::testing::PrintToString(shown->updates());
        // The report comes at point 1024 before that point is counted. A second pair would have
        // raised the count.
        EXPECT_EQ(stats.count(), 1023);
    }
}

}  // namespace
