// The grid smoother: noise removed along the rays on planes seen along one
// direction and from a centre, every row smoothed, the same displacements
// whatever the thread count, a cancel that stops the run, and the edge
// cases of applying, re-running, clamping and small neighbourhoods.

#include <cfloat>
#include <cmath>
#include <vector>

#include "grid/grid_smoother.h"
#include "grid/grid_smoother_scheme.h"
#include "grid_fixture.h"
#include "runtime/distance_info.h"
#include "runtime/thread_seam.h"
#include "support/cancelling_progress.h"

namespace {

class GridSmootherTest : public GridTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        GridTest::TearDown();
    }

    IPtr<IGrid_Smoother> smootherOn(StandInScan* scan, BitVector* selection = nullptr) {
        IPtr<IGrid_Smoother> smoother = make<IGrid_Smoother>();
        EXPECT_TRUE(smoother && smoother->setScan(scan, selection));
        return smoother;
    }

    static SyntheticScan noisyPlane(int size, double sigma, bool fromCentre) {
        SyntheticScan s;
        s.rows = s.columns = size;
        s.fromCentre = fromCentre;
        s.step = fromCentre ? 0.002 : 0.01;
        s.noise = sigma;
        return s;
    }

    static std::vector<NaxVector> positions(StandInScan& scan) {
        std::vector<NaxVector> out(static_cast<size_t>(scan.points()->size()) + 1);
        for (int i = 1; i < static_cast<int>(out.size()); ++i)
            scan.points()->get(i, out[static_cast<size_t>(i)]);
        return out;
    }

    static std::vector<double> displacements(IGrid_Smoother& smoother, int n) {
        std::vector<double> out(static_cast<size_t>(n) + 1, 0.0);
        for (int i = 1; i <= n; ++i)
            smoother.displacement(i, out[static_cast<size_t>(i)]);
        return out;
    }
};

TEST_F(GridSmootherTest, SchemesFitPolynomialsExactly) {
    // A plane and a quadric in the offsets are reproduced at the centre.
    Grid_Smoother_Linear linear(2);
    Grid_Smoother_Quadric quadric(2);
    linear.begin();
    quadric.begin();
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
            linear.add(i, j, 3 + 0.5 * i - 0.25 * j);
            quadric.add(i, j, 3 + 0.5 * i - 0.25 * j + 0.1 * i * i - 0.2 * i * j + 0.3 * j * j);
        }
    EXPECT_NEAR(linear.evaluate(), 3, 1e-12);
    EXPECT_NEAR(quadric.evaluate(), 3, 1e-12);
    EXPECT_EQ(linear.terms(), 3);
    EXPECT_EQ(quadric.terms(), 6);
}

TEST_F(GridSmootherTest, DepthNoiseOnAPlaneFallsBelowTheSchemesBounds) {
    const double sigma = 0.001;
    struct Case {
        int type;
        double bound;  // RMS to the plane after, in sigma
    };
    for (const Case c : {Case{1, 0.4}, Case{2, 0.7}}) {
        SCOPED_TRACE(c.type);
        IPtr<StandInScan> scan = makeStandInScan(generateScan(noisyPlane(200, sigma, false)));
        IPtr<IGrid_Smoother> smoother = smootherOn(scan.get());
        ASSERT_EQ(smoother->smooth(2, c.type, DBL_MAX), 1);
        EXPECT_EQ(smoother->radius(), 2);
        EXPECT_EQ(smoother->type(), c.type);
        smoother->applyDisplacements(DBL_MAX, 1);
        const std::vector<NaxVector> after = positions(*scan);
        double sum = 0;
        for (size_t i = 1; i < after.size(); ++i)
            sum += (after[i].z - 5) * (after[i].z - 5);
        const double rms = std::sqrt(sum / static_cast<double>(after.size() - 1));
        EXPECT_LT(rms, c.bound * sigma);
        DistanceInfo stats;
        smoother->statistics(&stats);
        EXPECT_EQ(stats.count(), scan->points()->size());
        EXPECT_GT(stats.average(), 0.3 * sigma);
    }
}

TEST_F(GridSmootherTest, AScanSeenFromACentreMovesAlongRaysOnEveryRow) {
    SyntheticScan s = noisyPlane(40, 0.002, true);
    IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
    const std::vector<NaxVector> before = positions(*scan);
    IPtr<IGrid_Smoother> smoother = smootherOn(scan.get());
    ASSERT_EQ(smoother->smooth(2, 2, DBL_MAX), 1);
    smoother->applyDisplacements(DBL_MAX, 1);
    const std::vector<NaxVector> after = positions(*scan);
    int moved = 0;
    std::vector<bool> rowMoved(41, false);
    for (size_t i = 1; i < after.size(); ++i) {
        const NaxVector ray = (before[i] - s.centre).normalized();
        const NaxVector step = after[i] - before[i];
        EXPECT_LT(step.cross(ray).length(), 1e-5) << i;
        if (step.length() > 0) {
            ++moved;
            rowMoved[static_cast<size_t>(scan->grid()->at(static_cast<int>(i)).row)] = true;
        }
    }
    EXPECT_GT(moved, 1500);
    for (int r = 1; r <= 40; ++r)
        EXPECT_TRUE(rowMoved[static_cast<size_t>(r)]) << "row " << r;  // the last one too
}

TEST_F(GridSmootherTest, OneAndEightThreadsGiveTheSameDisplacementsBitForBit) {
    IPtr<StandInScan> scan = makeStandInScan(generateScan(noisyPlane(120, 0.001, true)));
    const int n = scan->points()->size();
    std::vector<double> results[2];
    const int threads[2] = {1, 8};
    for (int k = 0; k < 2; ++k) {
        thread_seam::setProcessorCount(threads[k]);
        IPtr<IGrid_Smoother> smoother = smootherOn(scan.get());
        ASSERT_EQ(smoother->smooth(2, 2, DBL_MAX), 1);
        results[k] = displacements(*smoother, n);
    }
    EXPECT_EQ(results[0], results[1]);
}

// A run reports (and asks for a cancel) every 1024 cells, so that Ctrl+C
// is answered soon however wide a row: one thread over three rows of 6000
// points reports more than once a row.
TEST_F(GridSmootherTest, AWideScanReportsEvery1024Points) {
    thread_seam::setProcessorCount(1);
    IPtr<StandInScan> scan =
        lattice(3, 6000, [](int r, int c) { return 0.001 * ((7 * r + 13 * c) % 5); });
    IPtr<Grid_Smoother> smoother(new Grid_Smoother);
    ASSERT_TRUE(smoother->setScan(scan.get(), nullptr));
    smoother->setProgressSink(true);
    const size_t before = progress().updates().size();
    ASSERT_EQ(smoother->smooth(2, 2, DBL_MAX), 1);
    EXPECT_GE(progress().updates().size() - before, static_cast<size_t>(3 * 6000 / 1024));
}

// A cancel answered at a report of the worker stops the run there: the
// worker reports no more (what follows is the end of the run's range, 1),
// the run answers 0, every displacement is 0 and applying them leaves the
// scan as it was. One thread over three rows of 6000 points makes 17
// reports between the run's first (0) and its last (1); the cancel comes
// at the first of them and at a middle one.
TEST_F(GridSmootherTest, ACancelAtAReportStopsTheRunThere) {
    thread_seam::setProcessorCount(1);
    IPtr<StandInScan> scan =
        lattice(3, 6000, [](int r, int c) { return 0.001 * ((7 * r + 13 * c) % 5); });
    const int n = scan->points()->size();
    const std::vector<NaxVector> before = positions(*scan);
    for (const size_t at : {size_t{2}, size_t{9}}) {
        SCOPED_TRACE(at);
        auto* shown = new CancellingFrom(at);
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
        IPtr<Grid_Smoother> smoother(new Grid_Smoother);
        ASSERT_TRUE(smoother->setScan(scan.get(), nullptr));
        smoother->setProgressSink(true);
        EXPECT_EQ(smoother->smooth(2, 2, DBL_MAX), 0);
        const std::vector<float> updates = shown->updates();
        ASSERT_GE(updates.size(), at);
        EXPECT_LT(updates[at - 1], 1.0f) << "the cancel came at the end";
        const std::vector<float> after(updates.begin() + static_cast<long>(at), updates.end());
        EXPECT_EQ(after, std::vector<float>(after.size(), 1.0f)) << "reports after the cancel";
        EXPECT_EQ(displacements(*smoother, n), std::vector<double>(size_t(n) + 1, 0.0));
        smoother->applyDisplacements(DBL_MAX, 1);
        EXPECT_EQ(positions(*scan), before);
    }
}

TEST_F(GridSmootherTest, ApplyingRerunningAndClamping) {
    IPtr<StandInScan> scan = makeStandInScan(generateScan(noisyPlane(30, 0.001, false)));
    const int n = scan->points()->size();
    const std::vector<NaxVector> start = positions(*scan);
    IPtr<IGrid_Smoother> smoother = smootherOn(scan.get());
    ASSERT_EQ(smoother->smooth(2, 1, DBL_MAX), 1);
    const std::vector<double> first = displacements(*smoother, n);

    smoother->applyDisplacements(DBL_MAX, 0);  // scale 0 moves nothing
    EXPECT_EQ(positions(*scan), start);
    smoother->applyDisplacements(DBL_MAX, 1);
    const std::vector<NaxVector> once = positions(*scan);
    EXPECT_NE(once, start);
    smoother->applyDisplacements(DBL_MAX, 1);  // twice: where once puts them
    const std::vector<NaxVector> twice = positions(*scan);
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR((twice[size_t(i)] - once[size_t(i)]).length(), 0, 1e-6) << i;

    // A second run undoes the application first: no accumulation.
    ASSERT_EQ(smoother->smooth(2, 1, DBL_MAX), 1);
    const std::vector<double> again = displacements(*smoother, n);
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(again[size_t(i)], first[size_t(i)], 1e-6) << i;
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR((positions(*scan)[size_t(i)] - start[size_t(i)]).length(), 0, 1e-6);
    smoother->applyDisplacements(0, 0);

    // A checkerboard of +-1 around a plane: every fit lands near the middle,
    // so every displacement is clamped to exactly +-0.1.
    IPtr<StandInScan> board =
        lattice(12, 12, [](int r, int c) { return (r + c) % 2 ? 1.0 : -1.0; });
    IPtr<IGrid_Smoother> clamped = smootherOn(board.get());
    ASSERT_EQ(clamped->smooth(2, 1, 0.1), 1);
    for (int i = 1; i <= 144; ++i) {
        double v = 0;
        ASSERT_TRUE(clamped->displacement(i, v));
        EXPECT_EQ(std::fabs(v), double(0.1f)) << i;
    }
}

TEST_F(GridSmootherTest, SmallNeighbourhoodsSelectionsAndUnboundCalls) {
    // An isolated point (its quad's 4 cells) keeps 0; so does everything of
    // an empty grid or an unbound smoother.
    IPtr<StandInScan> scan = lattice(
        12, 12, [](int r, int c) { return 0.01 * ((r * 7 + c * 3) % 5); },
        [](int r, int c) { return r <= 8 || (r == 11 && c == 6); });
    IPtr<IGrid_Smoother> smoother = smootherOn(scan.get());
    ASSERT_EQ(smoother->smooth(2, 1, DBL_MAX), 1);
    const int lone = scan->pointAt(11, 6);
    ASSERT_GT(lone, 0);
    double v = 1;
    ASSERT_TRUE(smoother->displacement(lone, v));
    EXPECT_EQ(v, 0.0);
    ASSERT_TRUE(smoother->displacement(scan->pointAt(4, 4), v));
    EXPECT_NE(v, 0.0);

    // With a selection only its points are smoothed and answered.
    BitVector selection = setOf({scan->pointAt(4, 4)});
    IPtr<IGrid_Smoother> limited = smootherOn(scan.get(), &selection);
    ASSERT_EQ(limited->smooth(2, 1, DBL_MAX), 1);
    EXPECT_TRUE(limited->displacement(scan->pointAt(4, 4), v));
    EXPECT_NE(v, 0.0);
    EXPECT_FALSE(limited->displacement(scan->pointAt(4, 5), v));

    IPtr<StandInScan> empty(new StandInScan);
    IPtr<IGrid_Smoother> onEmpty = smootherOn(empty.get());
    EXPECT_EQ(onEmpty->smooth(2, 1, DBL_MAX), 0);
    IPtr<IGrid_Smoother> unbound = make<IGrid_Smoother>();
    EXPECT_EQ(unbound->smooth(2, 1, DBL_MAX), 0);
    EXPECT_FALSE(unbound->displacement(1, v));
    EXPECT_EQ(unbound->radius(), 0);
}

}  // namespace
