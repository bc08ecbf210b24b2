// The stand-in host's point set (IComplex0D), selection region, locator,
// distance tree and fast triangulator, and the host's answers to their
// look-ups: a new object on every look-up, answering its interface names.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "data/grid/nax_scan_line_array.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "host/points/box_point_selection.h"
#include "host/search/stand_in_complex0d.h"
#include "host/services/stand_in_progress.h"
#include "host/services/user_stop.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/icomplex0d_locator_nbhd.h"
#include "host_api/icomplex2d_fast_enveler.h"
#include "host_api/idist_tree.h"
#include "host_api/inax_progress.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/iscan_line_util.h"
#include "neighbourhood_fixture.h"
#include "runtime/bit_vector.h"

namespace {

using namespace nbhd_test;

using StandInPointSetTest = PagedTest;

// Two look-ups of I give two objects that answer I by name.
template <class I>
void expectFreshPerLookUp() {
    auto first = lookUpNew<I>();
    auto second = lookUpNew<I>();
    ASSERT_TRUE(first && second) << I::kInterfaceName;
    EXPECT_NE(first.get(), second.get()) << I::kInterfaceName;
    EXPECT_EQ(QueryCast<I>(first.get()).get(), first.get()) << I::kInterfaceName;
    EXPECT_EQ(static_cast<INaxUnknown*>(first.get())->refCount(), 0) << "the caller owns it";
}

TEST_F(StandInPointSetTest, EveryLookUpGivesANewObject) {
    expectFreshPerLookUp<IComplex0D>();
    expectFreshPerLookUp<IOctree>();
    expectFreshPerLookUp<IComplex0D_Locator>();
    expectFreshPerLookUp<IComplex0D_Locator::Nbhd>();
    expectFreshPerLookUp<INbhd>();
    expectFreshPerLookUp<IDistTree>();
    expectFreshPerLookUp<IScanLineUtil>();
    // A service pointer holds and releases one.
    {
        SPtr<INbhd> fitter;
        ASSERT_TRUE(fitter);
        EXPECT_EQ(fitter.unknown()->refCount(), 1);
        SPtr<INbhd> other;
        EXPECT_NE(other.get(), fitter.get());
    }
    EXPECT_TRUE(asserts().reports().empty());
}

TEST_F(StandInPointSetTest, PointSetGettersNormalsAndOrientation) {
    Cloud c = randomCloud(10, 1);
    auto set = lookUpNew<IComplex0D>();
    EXPECT_FALSE(set->init(nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(set->points(), nullptr);
    EXPECT_EQ(set->exclusion(), nullptr);

    ASSERT_TRUE(set->init(c.points.get(), nullptr, nullptr, 1));
    EXPECT_EQ(set->points(), c.points.get());
    EXPECT_EQ(set->writablePoints(), c.points.get());
    ASSERT_NE(set->exclusion(), nullptr) << "an empty set of its own";
    EXPECT_EQ(set->exclusion()->getNumSet(), 0);
    EXPECT_EQ(set->writableExclusion(), set->exclusion());
    EXPECT_FALSE(set->hasNormals());
    EXPECT_EQ(set->orientation(), nullptr);
    EXPECT_EQ(set->scanLines(), nullptr);
    EXPECT_EQ(set->writableScanLines(), nullptr);

    FloatPArray normals;
    for (int i = 0; i < 9; ++i)
        normals.appendDoubles(c.at(1));
    BitVector excluded(10);
    excluded.set(3);
    ASSERT_TRUE(set->init(c.points.get(), &excluded, &normals, 0));
    EXPECT_EQ(set->exclusion(), &excluded);
    EXPECT_FALSE(set->hasNormals()) << "one normal short";
    normals.appendDoubles(c.at(1));
    EXPECT_TRUE(set->hasNormals());
    EXPECT_EQ(set->normals(), &normals);
    EXPECT_EQ(set->writableNormals(), &normals);
    EXPECT_EQ(set->orientation(), nullptr) << "not usable as oriented";
    EXPECT_EQ(set->notifyNormalsChanged(1), 1);
    EXPECT_EQ(set->orientation(), &normals);
    EXPECT_EQ(set->notifyNormalsChanged(0), 2);
    EXPECT_EQ(set->orientation(), nullptr);
    set->releaseMemory();
    double p[3];
    ASSERT_TRUE(set->points()->getDoubles(2, p)) << "readable after a release";
    EXPECT_EQ(p[0], c.at(2)[0]);

    // The set carries progress settings for the algorithms it is given to.
    QueryCast<INaxProgressObject> progress(set.get());
    EXPECT_TRUE(progress);

    // Scan-line data attached through the set passes through both getters.
    auto* own = dynamic_cast<StandInComplex0D*>(set.get());
    ASSERT_NE(own, nullptr);
    NaxScanLineArray lines(10);
    set->setScanLines(&lines);
    EXPECT_EQ(set->scanLines(), &lines);
    EXPECT_EQ(set->writableScanLines(), &lines);
    set->setScanLines(nullptr);
    EXPECT_EQ(set->scanLines(), nullptr);
}

TEST_F(StandInPointSetTest, BoxSelection) {
    const double low[3] = {0, 0, 0};
    const double high[3] = {1, 2, 3};
    IPtr<INaxGeneralPointSelection> box(
        new BoxPointSelection(low, high, INaxGeneralPointSelection::kRemove));
    EXPECT_EQ(QueryCast<INaxGeneralPointSelection>(box.get()).get(), box.get());
    EXPECT_EQ(box->mode(), 3);
    EXPECT_TRUE(box->contains(1, 2, 3)) << "bounds included";
    EXPECT_TRUE(box->contains(0.5, 0, 1));
    EXPECT_FALSE(box->contains(1.0000001, 1, 1));
    EXPECT_FALSE(box->contains(0.5, 1, -1e-9));
}

// An interrupted program (the host's user stop) stops the locator's and the
// distance tree's builds: the locator then holds nothing and its configure
// answers false, the tree finds no point and no cell; without a stop both
// always build in full.
TEST_F(StandInPointSetTest, AnInterruptedProgramStopsTheLocatorAndDistanceTreeBuilds) {
    const Cloud c = randomCloud(2000, 4);
    static bool interrupted = false;
    setUserStop([] { return interrupted; });
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "interrupted" : "not interrupted");
        interrupted = stop;
        auto set = lookUpNew<IComplex0D>();
        ASSERT_TRUE(set->init(c.points.get(), nullptr, nullptr, 0));
        auto locator = lookUpNew<IComplex0D_Locator>();
        ASSERT_TRUE(locator->bind(set.get(), nullptr));
        EXPECT_EQ(locator->configure(16), !stop);
        double radius = 0;
        EXPECT_EQ(locator->radiusForCount(7, &radius, 100), !stop);
        auto tree = lookUpNew<IDistTree>();
        ASSERT_TRUE(tree->build(set.get()));
        double at[3];
        EXPECT_EQ(tree->nearestWithin(c.at(5), at, 1.0), stop ? 0 : 5);
        EXPECT_EQ(tree->cellCode(5) >= 0, !stop);
    }
    setUserStop(nullptr);
}

// The fast triangulator reports through its set's progress settings. A
// cancel answered at its first report ends the run there, with false, no
// mesh and no report after it, and one asked when the mesh is made gives
// none; without a cancel the run makes the same triangles as one without
// progress settings.
TEST_F(StandInPointSetTest, ACancelEndsTheFastTriangulationAtItsFirstReport) {
    Cloud c;  // a 60 x 60 grid in a plane: reports after 1024, 2048 and 3072 points
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j)
            c.add(0.01 * i, 0.01 * j, 0.0);
    auto* shown = new StandInProgress;
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, shown));
    // The corners of every triangle of a run's mesh; none when the run
    // fails or gives no mesh (`cancelAfterRun`: cancelled before the mesh).
    const auto corners = [&](bool reported,
                             bool cancelAfterRun = false) -> std::optional<std::vector<int>> {
        auto set = lookUpNew<IComplex0D>();
        EXPECT_TRUE(set->init(c.points.get(), nullptr, nullptr, 0));
        if (reported) QueryCast<INaxProgressObject>(set.get())->setProgressSink(true);
        auto enveler = lookUpNew<IComplex2D_FastEnveler>();
        EXPECT_TRUE(enveler->bind(set.get()));
        if (!enveler->run(nullptr, DBL_MAX)) {
            EXPECT_EQ(enveler->mesh(117, DBL_MAX), nullptr);
            return std::nullopt;
        }
        if (cancelAfterRun) shown->cancel();
        IPtr<INaxTriangleMesh> mesh(enveler->mesh(117, DBL_MAX));
        if (!mesh) return std::nullopt;
        std::vector<int> out;
        mesh->triangles()->forEachMember(1, [&](int t) {
            for (const int corner : {0, 2, 4})
                out.push_back(mesh->cornerVertex(t * 8 + corner));
            return true;
        });
        return out;
    };
    const std::optional<std::vector<int>> plain = corners(false);
    ASSERT_TRUE(plain && !plain->empty());
    EXPECT_EQ(shown->updateCount(), 0);
    EXPECT_EQ(corners(true), plain);
    EXPECT_GE(shown->updateCount(), 3);
    shown->clearRecord();
    shown->cancelAtUpdate(1);
    EXPECT_EQ(corners(true), std::nullopt);
    EXPECT_EQ(shown->updateCount(), 1) << "nothing reported after the cancel";
    shown->cancelAtUpdate(0);
    EXPECT_EQ(corners(true, true), std::nullopt);
}

TEST_F(StandInPointSetTest, LocatorEstimatesAndCounterparts) {
    const Cloud c = lattice(10, 0.5);
    BitVector excluded(c.size());
    excluded.set(1);  // (0, 0, 0)
    auto set = lookUpNew<IComplex0D>();
    ASSERT_TRUE(set->init(c.points.get(), &excluded, nullptr, 0));
    auto locator = lookUpNew<IComplex0D_Locator>();
    double radius = -1;
    EXPECT_FALSE(locator->radiusForCount(7, &radius, 500)) << "not configured";
    EXPECT_EQ(radius, 0.0);
    EXPECT_FALSE(locator->bind(nullptr, nullptr));
    ASSERT_TRUE(locator->bind(set.get(), nullptr));
    ASSERT_TRUE(locator->configure(20));
    ASSERT_TRUE(locator->radiusForCount(7, &radius, 500));
    EXPECT_DOUBLE_EQ(radius, 0.5);
    EXPECT_FALSE(locator->radiusForCount(1, &radius, 500));

    double position[3] = {0, 0, 0};
    int index = 0;
    // At (0, 0, 0), which is excluded: its neighbours at 0.5 are tied; the
    // lowest number wins.
    const double q[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(locator->findCounterpart(q, nullptr, 0.0, 1.0, position, &index));
    EXPECT_EQ(index, 2);  // (0, 0, 0.5)
    EXPECT_EQ(position[2], 0.5);
    // Along the normal z only points within 0.1 count: (0, 0.5, 0) then.
    const double up[3] = {0, 0, 2};
    ASSERT_TRUE(locator->findCounterpart(q, up, 0.1, 1.0, position, &index));
    EXPECT_EQ(index, 1 + 10);
    EXPECT_FALSE(locator->findCounterpart(q, nullptr, 0.0, 0.4, position, &index))
        << "nothing within the search radius";

    auto nbhd = lookUpNew<IComplex0D_Locator::Nbhd>();
    ASSERT_TRUE(nbhd->bind(locator.get(), 0.5));
    EXPECT_EQ(nbhd->centre(2), 4);  // 2, then 3 and 12 and 102 (1 is excluded)
    EXPECT_EQ(nbhd->centre(1), 0);
    nbhd->setRadius(0.75);
    EXPECT_EQ(nbhd->centre(2), 9);  // and the five live points at sqrt(0.5)

    locator->releaseMemory();
    EXPECT_FALSE(locator->radiusForCount(7, &radius, 500));
    EXPECT_FALSE(locator->findCounterpart(q, nullptr, 0.0, 1.0, position, &index));
    EXPECT_EQ(nbhd->centre(2), 0);
    ASSERT_TRUE(locator->configure(16));
    EXPECT_EQ(nbhd->centre(2), 9);
}

TEST_F(StandInPointSetTest, DistanceTreeMatchesBruteForceOnManyThreads) {
    const Cloud c = randomCloud(3000, 21);
    BitVector excluded(c.size());
    for (int id = 1; id <= c.size(); id += 4)
        excluded.set(id);
    auto set = lookUpNew<IComplex0D>();
    ASSERT_TRUE(set->init(c.points.get(), &excluded, nullptr, 0));
    auto tree = lookUpNew<IDistTree>();
    ASSERT_TRUE(tree->build(set.get()));
    EXPECT_EQ(tree->cellCode(1), -1) << "excluded";
    EXPECT_GT(tree->cellCode(2), 0);

    const Cloud queries = randomCloud(800, 22, 6.0);
    std::vector<int> found(static_cast<std::size_t>(queries.size()) + 1);
    std::vector<double> d2(found.size());
    std::vector<std::thread> pool;
    for (int t = 0; t < 8; ++t) {
        pool.emplace_back([&, t] {
            for (int i = 1 + t; i <= queries.size(); i += 8) {
                double at[3];
                int index = 0;
                d2[static_cast<std::size_t>(i)] =
                    tree->nearest(queries.at(i), at, &index, 3.4028234663852886e38);
                found[static_cast<std::size_t>(i)] = index;
            }
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    for (int i = 1; i <= queries.size(); ++i) {
        int best = 0;
        double bestD2 = DBL_MAX;
        for (int id = 1; id <= c.size(); ++id) {
            if (excluded.isSet(id)) continue;
            const double d = squaredDistance(c.at(id), queries.at(i));
            if (d < bestD2) {
                bestD2 = d;
                best = id;
            }
        }
        ASSERT_EQ(found[static_cast<std::size_t>(i)], best) << "query " << i;
        ASSERT_EQ(d2[static_cast<std::size_t>(i)], bestD2);
    }

    double at[3] = {7, 7, 7};
    EXPECT_EQ(tree->nearestWithin(queries.at(1), at, 0.0), 0) << "none within 0";
    EXPECT_EQ(at[0], 7.0);
    int index = -1;
    EXPECT_EQ(tree->nearest(queries.at(1), at, &index, 0.0), DBL_MAX);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(tree->nearestWithin(c.at(2), at, 0.0), 2) << "inclusive limit";
    EXPECT_EQ(at[0], c.at(2)[0]);
}

}  // namespace

namespace {

// The cell of a position in a cube of side `side` from `corner`, `depth`
// levels deep, in the octree cell coding (a leading 1, then the Morton
// bits with axis a at bit 3 b + a).
int cellOf(const double* p, const double* corner, double side, int depth) {
    const double cells = static_cast<double>(1 << depth);
    int code = 1;
    int c[3];
    for (int a = 0; a < 3; ++a)
        c[a] = static_cast<int>(std::floor((p[a] - corner[a]) / side * cells));
    for (int b = depth - 1; b >= 0; --b)
        code = code << 3 | ((c[2] >> b) & 1) << 2 | ((c[1] >> b) & 1) << 1 | ((c[0] >> b) & 1);
    return code;
}

}  // namespace

// The distance tree codes cells 10 levels deep, for reference points and for
// any position in its cube; a position outside the cube has no cell, so
// code >> (30 - 3 L) names the cell of depth L of points and positions alike.
TEST_F(StandInPointSetTest, DistanceTreeCellsOfPointsAndPositions) {
    Cloud c;
    c.add(0.0, 0.0, 0.0);
    c.add(1.0, 0.5, 0.25);
    c.add(0.3, 0.7, 0.9);
    auto set = lookUpNew<IComplex0D>();
    ASSERT_TRUE(set->init(c.points.get(), nullptr, nullptr, 0));
    auto tree = lookUpNew<IDistTree>();
    ASSERT_TRUE(tree->build(set.get()));
    // The cube: side 1 (the largest extent, with a hair of room) around the
    // box's centre (0.5, 0.35, 0.45).
    const double corner[3] = {0.0, -0.15, -0.05};
    const double side = 1.0 + 1e-9;
    for (int id = 1; id <= 3; ++id) {
        const int code = tree->cellCode(id);
        EXPECT_EQ(code >> 30, 1) << "the sentinel above 30 bits";
        EXPECT_EQ(tree->cellCodeAt(c.at(id)), code) << id;
        EXPECT_EQ(code, cellOf(c.at(id), corner, side, 10)) << id;
    }
    const double inside[3] = {0.51, 0.26, 0.74};
    EXPECT_EQ(tree->cellCodeAt(inside), cellOf(inside, corner, side, 10));
    for (int level = 5; level <= 9; ++level) {
        const int shift = 30 - 3 * level;
        EXPECT_EQ(tree->cellCodeAt(inside) >> shift, cellOf(inside, corner, side, level)) << level;
    }
    const double outside[3] = {0.5, -0.6, 0.5};
    const double notANumber[3] = {0.5, std::nan(""), 0.5};
    EXPECT_EQ(tree->cellCodeAt(outside), -1);
    EXPECT_EQ(tree->cellCodeAt(notANumber), -1);
}

// The scan-line walk: lines of (scan, line) in increasing order, points by
// their position along the line, then number; excluded, unmasked and
// record-less points left out.
TEST_F(StandInPointSetTest, ScanLineWalkOverTheRecords) {
    Cloud c;
    IPtr<NaxScanLineArray> lines(new NaxScanLineArray());
    // (scan, line, position) of points 1..8.
    const int records[8][3] = {{2, 1, 5}, {1, 2, 3}, {1, 2, 1}, {2, 1, 2},
                               {1, 2, 2}, {0, 0, 0}, {1, 1, 7}, {2, 1, 2}};
    for (int i = 1; i <= 8; ++i) {
        c.add(i, 0.0, 0.0);
        lines->setPoint(i, records[i - 1][0], records[i - 1][1], records[i - 1][2]);
    }
    BitVector excluded(10);
    excluded.set(7);
    IPtr<StandInComplex0D> set(new StandInComplex0D());
    ASSERT_TRUE(set->init(c.points.get(), &excluded, nullptr, 0));
    auto walk = lookUpNew<IScanLineUtil>();
    EXPECT_FALSE(walk->bind(set.get(), nullptr)) << "no records";
    EXPECT_EQ(walk->lineCount(), 0);
    set->setScanLines(lines.get());
    ASSERT_TRUE(walk->bind(set.get(), nullptr));
    auto pointsOf = [&](int line) {
        std::vector<int> numbers;
        IScanLineRecord* record = walk->line(line);
        for (int j = 1; j <= record->pointCount(); ++j) {
            numbers.push_back(record->pointIndex(j));
            EXPECT_EQ(record->point(j).x, double(record->pointIndex(j)));
        }
        return numbers;
    };
    ASSERT_EQ(walk->lineCount(), 2) << "(1, 1) holds only an excluded point";
    EXPECT_EQ(pointsOf(1), (std::vector<int>{3, 5, 2}));
    EXPECT_EQ(pointsOf(2), (std::vector<int>{4, 8, 1}));
    EXPECT_EQ(walk->line(3), nullptr);
    EXPECT_EQ(walk->line(1)->pointIndex(4), 0);

    BitVector mask(10);
    mask.set(1);
    mask.set(2);
    ASSERT_TRUE(walk->bind(set.get(), &mask));
    ASSERT_EQ(walk->lineCount(), 2);
    EXPECT_EQ(pointsOf(1), std::vector<int>{2});
    EXPECT_EQ(pointsOf(2), std::vector<int>{1});
    EXPECT_FALSE(walk->bind(nullptr, nullptr));
}

// The scan-line walk against a brute force on random records: grouping,
// order, an empty subset standing for all points, the line numbers, the
// recorded and fallback views and the tolerance.
TEST_F(StandInPointSetTest, ScanLineWalkAgreesWithABruteForce) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> scanOf(1, 3), lineOf(1, 4), positionOf(1, 50);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    Cloud c;
    IPtr<NaxScanLineArray> lines(new NaxScanLineArray());
    constexpr int kPoints = 400;
    std::vector<std::array<int, 3>> records(kPoints + 1);
    for (int i = 1; i <= kPoints; ++i) {
        c.add(coordinate(random), coordinate(random), coordinate(random));
        records[i] = {scanOf(random), lineOf(random), positionOf(random)};
        lines->setPoint(i, records[i][0], records[i][1], records[i][2]);
    }
    // Directions for lines (1, 1), (1, 3) and (3, 2), and for (2, 9), which
    // holds no point, and (3, 5), whose points are all excluded: these two
    // give no fallback.
    lines->appendLineDirection(1, 1, NaxVector(1, 0, 0));
    lines->appendLineDirection(1, 3, NaxVector(0, 1, 0));
    lines->appendLineDirection(2, 9, NaxVector(1, 0, 0));
    lines->appendLineDirection(3, 2, NaxVector(0, 0, -2));
    lines->appendLineDirection(3, 5, NaxVector(0, 1, 0));
    BitVector excluded(kPoints + 1);
    for (int i = 5; i <= kPoints; i += 7)
        excluded.set(i);
    for (int i = kPoints - 2; i <= kPoints; ++i) {
        records[i] = {3, 5, i};
        lines->setPoint(i, 3, 5, i);
        excluded.set(i);
    }
    IPtr<StandInComplex0D> set(new StandInComplex0D());
    ASSERT_TRUE(set->init(c.points.get(), &excluded, nullptr, 0));
    set->setScanLines(lines.get());

    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> expected;
    for (int i = 1; i <= kPoints; ++i)
        if (!excluded.isSet(i))
            expected[{records[i][0], records[i][1]}].push_back({records[i][2], i});
    std::vector<double> gaps;
    for (auto& [key, points] : expected) {
        std::sort(points.begin(), points.end());
        for (size_t k = 1; k < points.size(); ++k) {
            NaxVector a, b;
            c.points->get(points[k - 1].second, a);
            c.points->get(points[k].second, b);
            gaps.push_back((b - a).length());
        }
    }
    std::sort(gaps.begin(), gaps.end());

    auto walk = lookUpNew<IScanLineUtil>();
    BitVector empty(kPoints + 1);
    ASSERT_TRUE(walk->bind(set.get(), &empty));
    ASSERT_EQ(walk->lineCount(), static_cast<int>(expected.size()));
    int i = 1;
    const NaxVector fallbackOfScan1 = NaxVector(1, 1, 0) / std::sqrt(2.0);
    for (const auto& [key, points] : expected) {
        IScanLineRecord* record = walk->line(i++);
        EXPECT_EQ(record->scanNumber(), key.first);
        EXPECT_EQ(record->lineNumber(), key.second);
        ASSERT_EQ(record->pointCount(), static_cast<int>(points.size()));
        for (int j = 1; j <= record->pointCount(); ++j)
            EXPECT_EQ(record->pointIndex(j), points[static_cast<size_t>(j - 1)].second);
        const NaxVector view = record->viewDirection();
        const NaxVector fallback = record->fallbackViewDirection();
        if (key == std::pair{1, 1}) {
            EXPECT_EQ(view, NaxVector(1, 0, 0));
        }
        if (key == std::pair{1, 2}) {
            EXPECT_EQ(view, NaxVector());
        }
        if (key == std::pair{3, 2}) {
            EXPECT_EQ(view, NaxVector(0, 0, -1));
        }
        if (key.first == 1) {
            EXPECT_NEAR((fallback - fallbackOfScan1).length(), 0, 1e-12);
        }
        if (key.first == 2) {
            EXPECT_EQ(fallback, NaxVector());
        }
        if (key.first == 3) {
            EXPECT_EQ(fallback, NaxVector(0, 0, -1));
        }
    }
    EXPECT_DOUBLE_EQ(walk->tolerance(), gaps[(gaps.size() - 1) / 2]);

    // Lines of one point each: no gap, tolerance 0.
    BitVector single(kPoints + 1);
    single.set(1);
    ASSERT_TRUE(walk->bind(set.get(), &single));
    EXPECT_EQ(walk->lineCount(), 1);
    EXPECT_EQ(walk->tolerance(), 0);
}
