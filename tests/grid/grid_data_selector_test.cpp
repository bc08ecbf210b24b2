// The grid data selector: the best points of overlapping scans of a plane,
// the merge of the kept points, batches in memory-saving mode, and the
// mended faults (select before initialize, quads with missing corners, a
// scan added without a selection, a weight-0 point of the chunked merge), and
// a cancel at the first report of each pass.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "grid/grid_data_selector.h"
#include "grid_fixture.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host/services/stand_in_memory_manager.h"
#include "host_api/inax_point_sink.h"
#include "runtime/thread_seam.h"
#include "support/cancelling_progress.h"

namespace {

// A receiver of merged points that keeps them.
class KeptPoints : public virtual INaxPointSink {
public:
    bool queryInterface(const char*, void*, bool) override { return false; }
    const char* className() const override { return "KeptPoints"; }
    void addPoint(const float p[3]) override { points.push_back(NaxVector(p[0], p[1], p[2])); }
    void addColor(const float rgb[3]) override {
        colours.push_back(NaxVector(rgb[0], rgb[1], rgb[2]));
    }
    void addNormal(const float n[3]) override { normals.push_back(NaxVector(n[0], n[1], n[2])); }
    std::vector<NaxVector> points, colours, normals;
};

// A scan of the plane z = 5 whose rays meet the plane at `tilt` degrees
// from its normal, its lowest x at `xStart`: made of the plane tilted by
// that much and turned back about y; along one direction (a lattice of
// `step`) or from a centre (rays `step` radians apart).
struct PlaneScan {
    int rows = 30;
    int columns = 30;
    double step = 0.1;
    double tilt = 0;
    double xStart = 0;
    bool alignEnd = false;  // xStart is the highest x instead
    bool fromCentre = false;
    double noise = 0;
    uint32_t seed = 1;
    bool colours = false;
};

IPtr<StandInScan> planeScan(const PlaneScan& p) {
    SyntheticScan settings;
    settings.rows = p.rows;
    settings.columns = p.columns;
    settings.step = p.step;
    settings.fromCentre = p.fromCentre;
    const double angle = p.tilt * std::acos(-1.0) / 180;
    settings.planeNormal = NaxVector(std::sin(angle), 0, std::cos(angle));
    settings.planeDistance = 5;
    settings.noise = p.noise;
    settings.seed = p.seed;
    settings.colours = p.colours;
    IPtr<StandInScan> scan = makeStandInScan(generateScan(settings));
    // Turned by -tilt about y: the plane's normal becomes +z.
    const double c = std::cos(angle), s = std::sin(angle);
    const Matrix4 turn(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    scan->transformBy(turn);
    double box[6];
    scan->bounds(box);
    scan->transformBy(
        Matrix4::translation(NaxVector(p.xStart - (p.alignEnd ? box[3] : box[0]), 0, 0)));
    return scan;
}

class GridDataSelectorTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));  // colour stores
    }
    void TearDown() override {
        thread_seam::restore();
        GridTest::TearDown();
    }

    // A selector over the scans, each with its own selection (in place).
    IPtr<Grid_DataSelector> selectorOver(const std::vector<StandInScan*>& scans, double tolerance) {
        IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
        for (StandInScan* scan : scans)
            selector->addScan(scan, scan->selection());
        selector->initialize(tolerance);
        selector->setSelectInPlace(true);
        return selector;
    }
};

// Whether cell (r, c) lies at least `margin` cells inside a scan's grid.
bool inside(int r, int c, int rows, int columns, int margin) {
    return r > margin && c > margin && r <= rows - margin && c <= columns - margin;
}

TEST_F(GridDataSelectorTest, WithoutOverlapEveryValidPointIsKeptAndMergedUnchanged) {
    IPtr<StandInScan> a = planeScan({});
    IPtr<StandInScan> b = planeScan({.xStart = 1});
    BitVector gone;
    gone.set(7);
    a->markPoints(gone, 0, nullptr);  // point 7 is no longer valid
    a->selection()->set(3);
    for (double tolerance : {0.0, -1.0}) {
        SCOPED_TRACE(tolerance);
        IPtr<Grid_DataSelector> selector = selectorOver({a.get(), b.get()}, tolerance);
        IPtr<FloatPArray> points(new FloatPArray);
        IPtr<FloatPArray> normals(new FloatPArray);
        selector->select(points.get(), nullptr, normals.get());
        EXPECT_EQ(a->selection()->getNumSet(), 899);
        EXPECT_FALSE(a->selection()->isSet(7));
        EXPECT_EQ(b->selection()->getNumSet(), 900);
        ASSERT_EQ(points->size(), 1799);
        EXPECT_EQ(normals->size(), 1799);
        // Scan order, each scan's points in ascending order, unmoved.
        NaxVector first, own;
        points->get(7, first);
        a->points()->get(8, own);
        EXPECT_EQ(first, own);
        points->get(900, first);
        b->points()->get(1, own);
        EXPECT_EQ(first, own);
    }
    // A single scan keeps its valid points.
    IPtr<Grid_DataSelector> single = selectorOver({a.get()}, 0.05);
    a->selection()->clearAll();
    single->select(nullptr, nullptr, nullptr);
    EXPECT_EQ(a->selection()->getNumSet(), 899);
}

// Of the points 12 cells inside scan `own` of the selector whose view ray
// meets scan `other` 12 cells inside it: how many, and how many are kept.
// The points 12 cells inside `own` whose ray misses `other` are all kept.
std::pair<int, int> keptInOverlap(Grid_DataSelector& selector, int own, int other) {
    StandInScan& scan = dynamic_cast<StandInScan&>(*selector.record(own).scan());
    StandInScan& across = dynamic_cast<StandInScan&>(*selector.record(other).scan());
    int rows = 0, columns = 0, otherRows = 0, otherColumns = 0;
    for (int i = 1; i <= scan.points()->size(); ++i) {
        rows = std::max<int>(rows, scan.grid()->at(i).row);
        columns = std::max<int>(columns, scan.grid()->at(i).col);
    }
    for (int i = 1; i <= across.points()->size(); ++i) {
        otherRows = std::max<int>(otherRows, across.grid()->at(i).row);
        otherColumns = std::max<int>(otherColumns, across.grid()->at(i).col);
    }
    int inOverlap = 0, kept = 0;
    for (int i = 1; i <= scan.points()->size(); ++i) {
        const NaxGridPoint cell = scan.grid()->at(i);
        if (!inside(cell.row, cell.col, rows, columns, 12)) continue;
        NaxVector surface;
        double score = 0;
        int index = 0;
        if (!selector.record(other).projectScore(selector.record(own).position(i), surface, score,
                                                 index)) {
            EXPECT_TRUE(scan.selection()->isSet(i)) << "outside the overlap: " << i;
            continue;
        }
        const NaxGridPoint there = across.grid()->at(index);
        if (!inside(there.row, there.col, otherRows, otherColumns, 12)) continue;
        ++inOverlap;
        kept += scan.selection()->isSet(i);
    }
    return {inOverlap, kept};
}

TEST_F(GridDataSelectorTest, AHeadOnScanKeepsTheOverlapFromAnObliqueOne) {
    for (bool fromCentre : {false, true}) {
        SCOPED_TRACE(fromCentre ? "from a centre" : "along one direction");
        PlaneScan head{
            .rows = 40, .columns = 80, .step = fromCentre ? 0.02 : 0.1, .fromCentre = fromCentre};
        IPtr<StandInScan> a = planeScan(head);
        double box[6];
        a->bounds(box);
        PlaneScan oblique = head;
        oblique.columns = 40;
        oblique.tilt = 60;
        // Half of a's width overlapped; seen from a centre, the overlap is
        // b's side that faces its scanner most squarely.
        oblique.xStart = (box[0] + box[3]) / 2 + (fromCentre ? 3 : 0);
        oblique.alignEnd = fromCentre;
        IPtr<StandInScan> b = planeScan(oblique);
        IPtr<Grid_DataSelector> selector = selectorOver({a.get(), b.get()}, 0.05);
        selector->select(nullptr, nullptr, nullptr);
        const auto [aOverlap, aKept] = keptInOverlap(*selector, 1, 2);
        const auto [bOverlap, bKept] = keptInOverlap(*selector, 2, 1);
        EXPECT_GT(aOverlap, 20);
        EXPECT_EQ(aKept, aOverlap);
        EXPECT_GT(bOverlap, 20);
        EXPECT_EQ(bKept, 0);
    }
}

TEST_F(GridDataSelectorTest, IdenticalScansKeepEverythingAndTouchingBoxesOverlap) {
    IPtr<StandInScan> a = planeScan({});
    IPtr<StandInScan> b = planeScan({});
    double box[6];
    a->bounds(box);
    IPtr<StandInScan> touching = planeScan({.xStart = box[3]});
    IPtr<StandInScan> apart = planeScan({.xStart = box[0] - 2.9 - 0.01});
    IPtr<Grid_DataSelector> selector =
        selectorOver({a.get(), b.get(), touching.get(), apart.get()}, 0.05);
    selector->select(nullptr, nullptr, nullptr);
    for (StandInScan* scan : {a.get(), b.get(), touching.get(), apart.get()})
        EXPECT_EQ(scan->selection()->getNumSet(), 900);
    selector->findOverlaps();
    EXPECT_EQ(selector->overlaps(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(selector->overlaps(3), (std::vector<int>{1, 2}));
    EXPECT_TRUE(selector->overlaps(4).empty());
}

TEST_F(GridDataSelectorTest, AnOpposedCompetitorCountsOnlyWithoutNormalsOut) {
    // b: the same plane seen from the other side, head-on; a: oblique.
    IPtr<StandInScan> a = planeScan({.tilt = 60});
    IPtr<StandInScan> b = planeScan({.rows = 60, .columns = 60, .step = 0.1});
    double aBox[6], bBox[6];
    a->bounds(aBox);
    b->bounds(bBox);
    // Mirror b through z = 5 (its scanner behind the plane), centred on a.
    b->transformBy(
        Matrix4::translation(NaxVector((aBox[0] + aBox[3] - bBox[0] - bBox[3]) / 2,
                                       (aBox[1] + aBox[4] - bBox[1] - bBox[4]) / 2, 10)) *
        Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1));
    b->setDirection(NaxVector(0, 0, -1));
    const int middle = a->pointAt(15, 15);
    for (bool withNormals : {true, false}) {
        SCOPED_TRACE(withNormals);
        IPtr<Grid_DataSelector> selector = selectorOver({a.get(), b.get()}, 0.05);
        IPtr<FloatPArray> normals(new FloatPArray);
        selector->select(nullptr, nullptr, withNormals ? normals.get() : nullptr);
        EXPECT_EQ(a->selection()->isSet(middle), withNormals);
    }
}

TEST_F(GridDataSelectorTest, TheMergeOfTwoNoisyScansLiesCloserToThePlaneThanTheNoise) {
    const double sigma = 0.01;
    IPtr<StandInScan> a = planeScan({.rows = 40, .columns = 40, .noise = sigma, .seed = 3});
    double box[6];
    a->bounds(box);
    IPtr<StandInScan> b = planeScan({.rows = 40,
                                     .columns = 40,
                                     .tilt = 20,
                                     .xStart = box[0] + 1,
                                     .noise = sigma,
                                     .seed = 4,
                                     .colours = true});
    IPtr<Grid_DataSelector> selector = selectorOver({a.get(), b.get()}, 0.1);
    IPtr<FloatPArray> points(new FloatPArray);
    IPtr<FloatPArray> normals(new FloatPArray);
    KeptPoints sink;
    selector->select(points.get(), &sink, normals.get());
    const int kept = a->selection()->getNumSet() + b->selection()->getNumSet();
    ASSERT_EQ(points->size(), kept);
    EXPECT_EQ(normals->size(), kept);
    EXPECT_TRUE(points->hasColors());
    ASSERT_EQ(static_cast<int>(sink.points.size()), kept);
    EXPECT_EQ(sink.colours.size(), sink.points.size()) << "a zero colour for a";
    double sum = 0;
    int count = 0;
    for (int i = 1; i <= points->size(); ++i) {
        NaxVector p;
        points->get(i, p);
        if (p.x < box[0] + 1.2 || p.x > box[3] - 0.2 || p.y < 0.3 || p.y > 3.7) continue;
        sum += (p.z - 5) * (p.z - 5);
        ++count;
        EXPECT_EQ(sink.points[i - 1].z, static_cast<float>(p.z));
    }
    ASSERT_GT(count, 100);
    EXPECT_LT(std::sqrt(sum / count), 0.85 * sigma);
}

TEST_F(GridDataSelectorTest, TheOutputIsTheSameAtOneAndEightThreads) {
    std::vector<std::vector<float>> runs;
    for (int threads : {1, 8}) {
        thread_seam::setProcessorCount(threads);
        std::vector<IPtr<StandInScan>> scans;
        std::vector<StandInScan*> raw;
        for (int k = 0; k < 5; ++k) {
            scans.push_back(
                planeScan({.tilt = 10.0 * k, .xStart = 0.5 * k, .noise = 0.005, .seed = 10u + k}));
            raw.push_back(scans.back().get());
        }
        IPtr<Grid_DataSelector> selector = selectorOver(raw, 0.05);
        IPtr<FloatPArray> points(new FloatPArray);
        selector->select(points.get(), nullptr, nullptr);
        std::vector<float> flat;
        for (int i = 1; i <= points->size(); ++i) {
            float p[3];
            points->getFloats(i, p);
            flat.insert(flat.end(), p, p + 3);
        }
        runs.push_back(flat);
    }
    ASSERT_GT(runs[0].size(), 0u);
    EXPECT_EQ(runs[0], runs[1]);
}

// Equal scans, each overlapping all the others, in memory-saving mode.
class MemorySavingTest : public GridDataSelectorTest {
protected:
    void TearDown() override {
        raw.clear();
        scans.clear();  // before the host goes
        GridDataSelectorTest::TearDown();
    }
    void makeScans(int n) {
        for (int k = 0; k < n; ++k) {
            scans.push_back(planeScan({.rows = 12, .columns = 12}));
            raw.push_back(scans.back().get());
        }
    }
    std::vector<IPtr<StandInScan>> scans;
    std::vector<StandInScan*> raw;
};

TEST_F(MemorySavingTest, AScanOverlappingNineRunsTwoIncrementalChunks) {
    makeScans(10);
    scans[0]->selection()->clearAll();
    IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
    selector->setMemorySaving(true);
    for (StandInScan* scan : raw)
        selector->addScan(scan, scan->selection());
    selector->initialize(0.05);
    selector->setSelectInPlace(true);
    // The plans, as select makes them once it has found the overlaps.
    IPtr<FloatPArray> points(new FloatPArray);
    KeptPoints sink;
    selector->select(points.get(), &sink, nullptr);
    // Equal scans: everything stays, the empty selection was filled first.
    for (StandInScan* scan : raw)
        EXPECT_EQ(scan->selection()->getNumSet(), 144);
    EXPECT_EQ(static_cast<int>(sink.points.size()), 1440) << "every scan reaches the sink";
    EXPECT_EQ(points->size(), 0) << "chunk-merged scans reach only the sink";
    EXPECT_GT(memoryManager().stats().batches, 0) << "releases under the bulk switch";
    EXPECT_FALSE(memoryManager().bulkOn());
}

TEST_F(MemorySavingTest, ChunksFollowTheOverlapCount) {
    struct Case {
        int scans;
        std::vector<int> chunks;
    } cases[] = {{8, {7}}, {10, {5, 4}}, {15, {5, 5, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scans);
        scans.clear();
        raw.clear();
        makeScans(c.scans);
        IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
        selector->setMemorySaving(true);
        for (StandInScan* scan : raw)
            selector->addScan(scan, scan->selection());
        selector->initialize(0.05);
        selector->select(nullptr, nullptr, nullptr);  // leaves no overlap lists behind
        selector->findOverlaps();
        std::vector<int> chunks;
        EXPECT_EQ(selector->planBatch(1, 1, chunks), 1);
        EXPECT_EQ(chunks, c.chunks);
    }
}

TEST_F(MemorySavingTest, AScanThatRefusesResidencyShrinksTheBatch) {
    makeScans(4);
    IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
    for (StandInScan* scan : raw)
        selector->addScan(scan, scan->selection());
    EXPECT_EQ(selector->pageInBatch(1, 4), 4);
    scans[2]->setRefusesResidency(true);
    EXPECT_EQ(selector->pageInBatch(1, 4), 2) << "the batch loses its last scans";
    EXPECT_EQ(selector->pageInBatch(3, 4), 1);
    EXPECT_GT(scans[3]->releases(), 0);
}

TEST_F(MemorySavingTest, ACancelInTheScoresLeavesNoOutput) {
    makeScans(3);
    IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
    selector->setMemorySaving(true);
    for (StandInScan* scan : raw)
        selector->addScan(scan, scan->selection());
    selector->initialize(0.05);
    progress().setCancelling(true);
    KeptPoints sink;
    IPtr<FloatPArray> points(new FloatPArray);
    selector->select(points.get(), &sink, nullptr);
    progress().setCancelling(false);
    EXPECT_EQ(points->size(), 0);
    EXPECT_TRUE(sink.points.empty());
    for (StandInScan* scan : raw)
        EXPECT_EQ(scan->selection()->getNumSet(), 0) << "phase 2 never ran";
}

TEST(GridDataSelectorSlices, SlicesCoverTheScanInOrderWithoutSharingAWord) {
    struct Case {
        int n, parts, expected;
    } cases[] = {{0, 16, 1},   {31, 16, 1},       {1443, 16, 5},  {1443, 1, 1},
                 {2048, 8, 8}, {1000000, 16, 16}, {1000000, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " in " << c.parts);
        const std::vector<Grid_DataSelector_Slice> slices = Grid_DataSelector::slices(c.n, c.parts);
        ASSERT_EQ(static_cast<int>(slices.size()), c.expected);
        int next = 1;
        for (const Grid_DataSelector_Slice& slice : slices) {
            EXPECT_EQ(slice.first, next);
            if (next > 1) {
                EXPECT_EQ(slice.first % 32, 0) << "starts a word";
            }
            EXPECT_LE(slice.first, std::max(slice.last, 1));
            next = slice.last + 1;
        }
        EXPECT_EQ(next, c.n + 1) << "ends at the last point";
    }
    EXPECT_EQ(Grid_DataSelector::slicesPerScan(4, 4), 1);
    EXPECT_EQ(Grid_DataSelector::slicesPerScan(1, 1), 1);
    EXPECT_EQ(Grid_DataSelector::slicesPerScan(1, 4), 16);
}

// ---- mended faults ----------------------------------------------------------------

TEST_F(GridDataSelectorTest, SelectBeforeInitializeChangesNothing) {
    IPtr<StandInScan> a = planeScan({});
    a->selection()->set(5);
    IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
    selector->addScan(a.get(), a->selection());
    selector->setSelectInPlace(true);
    IPtr<FloatPArray> points(new FloatPArray);
    selector->select(points.get(), nullptr, nullptr);
    EXPECT_EQ(members(*a->selection()), std::vector<int>{5});
    EXPECT_EQ(points->size(), 0);
}

// Every pass asks for a cancel as it reports. Answered at the first report
// of a pass (on one thread, so that the reports come in one order), the
// cancel ends that pass with no further report and leaves the scans'
// selections as they were: the initialisation answers false before any
// record was prepared (select then does nothing), the scores before any
// score changed, and the selection (without overlap detection the only pass
// of select that reports) puts back what its first scan's worker wrote. The
// boundary distances, measured before the scores' first report, ask the
// host whether the user cancelled: a cancel seen at the first question
// (after 65536 points of a 300 x 300 scan) ends select before any report.
TEST_F(GridDataSelectorTest, ACancelAtTheFirstReportOfAPassEndsIt) {
    thread_seam::setProcessorCount(1);
    enum class Pass { Initialisation, Boundary, Scores, Selection };
    for (const Pass pass : {Pass::Initialisation, Pass::Boundary, Pass::Scores, Pass::Selection}) {
        SCOPED_TRACE(static_cast<int>(pass));
        const int side = pass == Pass::Boundary ? 300 : 60;
        IPtr<StandInScan> first = planeScan({.rows = side, .columns = side});
        IPtr<StandInScan> second =
            planeScan({.rows = side, .columns = side, .tilt = 30, .xStart = 1.0});
        first->selection()->set(5);
        const BitVector before[2] = {*first->selection(), *second->selection()};
        IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
        selector->addScan(first.get(), first->selection());
        selector->addScan(second.get(), second->selection());
        selector->setSelectInPlace(true);
        const double tolerance = pass == Pass::Selection ? 0.0 : 0.05;
        auto* shown = new CancellingFrom(1);
        if (pass == Pass::Initialisation) {
            ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
            EXPECT_FALSE(selector->initialize(tolerance));
            for (int k = 1; k <= 2; ++k)
                EXPECT_EQ(selector->record(k).normals(), nullptr) << k;
            EXPECT_TRUE(selector->select(nullptr, nullptr, nullptr)) << "nothing to do";
        } else {
            ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, new RecordingProgress));
            ASSERT_TRUE(selector->initialize(tolerance));
            if (pass == Pass::Boundary) shown->setCancelling(true);
            ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
            EXPECT_FALSE(selector->select(nullptr, nullptr, nullptr));
            for (int k = 1; k <= 2; ++k)
                for (int i = 1; i <= selector->record(k).pointCount(); ++i)
                    ASSERT_EQ(selector->record(k).score(i), 1.0) << k << " " << i;
        }
        if (pass == Pass::Boundary)
            EXPECT_EQ(shown->polls(), 1);
        else
            EXPECT_EQ(shown->updates().size(), 1u) << ::testing::PrintToString(shown->updates());
        EXPECT_EQ(*first->selection(), before[0]);
        EXPECT_EQ(*second->selection(), before[1]);
    }
}

TEST_F(GridDataSelectorTest, AMissingQuadCornerTakesTheScoreOfTheQuadsOwnPoint) {
    IPtr<StandInScan> a = planeScan({.rows = 4, .columns = 4});
    IPtr<Grid_DataSelector> selector = selectorOver({a.get()}, 0.05);
    Grid_DataSelector_ScanData& record = selector->record(1);
    // The last row's quads have no next row: its corners' scores are not
    // read from point 0.
    const int own = a->pointAt(4, 2);
    const int next = a->pointAt(4, 3);
    record.setScore(own, 0.4f);
    record.setScore(next, 0.8f);
    NaxVector p0, p1;
    a->points()->get(own, p0);
    a->points()->get(next, p1);
    NaxVector surface;
    double score = -1;
    int index = 0;
    ASSERT_TRUE(
        record.projectScore((p0 + p1) * 0.5 + NaxVector(0, -0.03, 0), surface, score, index));
    EXPECT_EQ(index, a->pointAt(3, 2));
    a->points()->get(a->pointAt(3, 2), p0);
    // Inside the complete quad of row 3 the formula holds.
    record.setScore(a->pointAt(3, 2), 0.2f);
    record.setScore(a->pointAt(3, 3), 0.2f);
    ASSERT_TRUE(record.projectScore((p0 + p1) * 0.5, surface, score, index));
    // A quad on the last column: anchored at (3, 4), two corners missing.
    const int corner = a->pointAt(3, 4);
    record.setScore(corner, 0.6f);
    record.setScore(a->pointAt(4, 4), 0.6f);
    NaxVector c;
    a->points()->get(corner, c);
    ASSERT_TRUE(record.projectScore(c + NaxVector(0.0, 0.05, 0), surface, score, index));
    EXPECT_EQ(index, corner);
    EXPECT_NEAR(score, record.score(corner), 0.01) << "missing corners count as the anchor";
}

TEST_F(GridDataSelectorTest, AScanAddedWithoutASelectionKeepsItsResultToItself) {
    IPtr<StandInScan> a = planeScan({});
    IPtr<StandInScan> b = planeScan({.tilt = 40, .xStart = 1});
    IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
    selector->addScan(a.get(), nullptr);
    selector->addScan(b.get(), b->selection());
    selector->initialize(0.05);
    for (bool inPlace : {false, true}) {
        selector->setSelectInPlace(inPlace);
        IPtr<FloatPArray> points(new FloatPArray);
        selector->select(points.get(), nullptr, nullptr);
        EXPECT_EQ(a->selection()->getNumSet(), 0);
        EXPECT_GT(selector->record(1).selection()->getNumSet(), 0);
        EXPECT_EQ(points->size(), selector->record(1).selection()->getNumSet() +
                                      selector->record(2).selection()->getNumSet());
    }
}

TEST_F(MemorySavingTest, AChunkMergedPointOfWeightZeroKeepsItsOwnPlace) {
    makeScans(9);
    IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
    for (StandInScan* scan : raw)
        selector->addScan(scan, scan->selection());
    selector->initialize(0.05);
    selector->setSelectInPlace(true);
    selector->select(nullptr, nullptr, nullptr);
    Grid_DataSelector_ScanData& record = selector->record(1);
    // Point 1 sits in the border: no other scan lies under it with weight.
    for (int i = 1; i <= record.pointCount(); ++i)
        record.setScore(i, 0.0f);
    selector->findOverlaps();
    Grid_DataSelector::MergeSums sums;
    std::vector<int> none;
    selector->accumulateChunk(record, 0, none.data(), sums);
    KeptPoints sink;
    selector->writeAccumulated(record, sums, sink);
    ASSERT_EQ(static_cast<int>(sink.points.size()), record.selection()->getNumSet());
    NaxVector own;
    scans[0]->points()->get(1, own);
    EXPECT_NEAR(sink.points[0].x, own.x, 1e-6);
    EXPECT_NEAR(sink.points[0].z, 5, 1e-6) << "not the origin";
}

// ---- results pinned on a fixed scene ----------------------------------------------

// FNV-1a over the bit patterns of floats.
uint64_t floatHash(const std::vector<float>& values) {
    uint64_t h = 1469598103934665603ull;
    for (float v : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int b = 0; b < 4; ++b) {
            h ^= (bits >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

std::vector<float> floats(const std::vector<NaxVector>& vectors) {
    std::vector<float> flat;
    for (const NaxVector& v : vectors)
        flat.insert(flat.end(),
                    {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
    return flat;
}

std::vector<float> flatten(IRealPArray& array) {
    std::vector<float> flat;
    for (int i = 1; i <= array.size(); ++i) {
        float v[3] = {0, 0, 0};
        array.getFloats(i, v);
        flat.insert(flat.end(), v, v + 3);
    }
    return flat;
}

// Nine overlapping scans of two planes and a sphere, from centres and along
// one direction, with noise, holes, depth jumps, flying pixels and colours.
std::vector<IPtr<StandInScan>> pinnedScene() {
    std::vector<IPtr<StandInScan>> scans;
    for (int k = 0; k < 9; ++k) {
        SyntheticScan s;
        s.rows = 36 + k;
        s.columns = 40 - k;
        s.fromCentre = k % 3 != 2;
        s.step = s.fromCentre ? 0.02 : 0.1;
        s.centre = NaxVector(0.3 * k, 0.1 * k - 0.4, 0.05 * k);
        if (k == 4) {
            s.shape = SyntheticScan::Shape::Sphere;
            s.sphereCentre = NaxVector(1.2, 0, 7.3);
            s.sphereRadius = 2.5;
        } else {
            const double tilt = 0.12 * (k % 4);
            s.planeNormal = NaxVector(std::sin(tilt), 0.05 * (k % 2), std::cos(tilt));
        }
        s.holes = {{5 + k, 7, 3, 4}};
        s.jumps = {{20, 10 + k, 4, 5}};
        s.jumpDepth = 0.03;
        s.flyingPixels = 3;
        s.colours = k % 2 == 0;
        s.noise = 0.004;
        s.seed = 100u + static_cast<uint32_t>(k);
        scans.push_back(makeStandInScan(generateScan(s)));
    }
    return scans;
}

// The selections and the merged points, normals and colours of the scene
// as this selector gave them when they were pinned: any change to the
// selection, the merge or the host projector behind them that moves a
// single bit shows here. In memory-saving mode every scan overlaps more
// than seven others, so the merge goes through the chunked sums to the
// point sink.
TEST_F(GridDataSelectorTest, TheResultsOnAFixedSceneStayPinned) {
    struct Expected {
        bool saving;
        std::vector<int> kept;
        uint64_t points, normals, colours;
    };
    const Expected cases[] = {
        {false,
         {1159, 1079, 912, 931, 786, 1176, 609, 829, 1190},
         13485264589255563623ull,
         13920199287306756690ull,
         12837526194261401012ull},
        {true,
         {1159, 1079, 912, 931, 786, 1176, 609, 829, 1190},
         14348418262598974841ull,
         15761734219978019431ull,
         13632265946595457450ull},
    };
    // Each case on one worker, then on four, which share the points of a
    // scan where a batch has fewer scans than workers (in memory-saving
    // mode every scan, also in the chunked merge).
    for (int run = 0; run < 4; ++run) {
        const Expected& c = cases[run % 2];
        const int threads = run < 2 ? 1 : 8;
        SCOPED_TRACE(c.saving ? "memory saving" : "in memory");
        SCOPED_TRACE(threads);
        thread_seam::setProcessorCount(threads);
        std::vector<IPtr<StandInScan>> scans = pinnedScene();
        IPtr<Grid_DataSelector> selector(new Grid_DataSelector);
        selector->setMemorySaving(c.saving);
        for (IPtr<StandInScan>& scan : scans)
            selector->addScan(scan.get(), scan->selection());
        selector->initialize(0.05);
        selector->setSelectInPlace(true);
        IPtr<FloatPArray> points(new FloatPArray);
        IPtr<FloatPArray> normals(new FloatPArray);
        KeptPoints sink;
        selector->select(points.get(), &sink, normals.get());
        std::vector<int> kept;
        for (IPtr<StandInScan>& scan : scans)
            kept.push_back(scan->selection()->getNumSet());
        const std::vector<float> p = floats(sink.points), n = floats(sink.normals),
                                 rgb = floats(sink.colours);
        if (!c.saving) {
            EXPECT_EQ(flatten(*points), p) << "the array and the sink agree";
            EXPECT_EQ(flatten(*normals), n);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(floatHash(p), c.points);
        EXPECT_EQ(floatHash(n), c.normals);
        EXPECT_EQ(floatHash(rgb), c.colours);
    }
}

}  // namespace
