// The scan-line tools on small line scans: attach rules, runs without scan
// lines, the smoother's range, commit and cancel, the cleaner's range and
// reference line,
// the outlier remover's last point, the shader's neighbours and undo, the
// interpolator's colours and deleted points, the splitter's copies.

#include <cmath>
#include <functional>
#include <map>

#include "data/grid/nax_scan_line_array.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "support/line_scan_objects.h"
#include "tools/ipoint_line_tools.h"
#include "tools_fixture.h"

namespace {

class PointLineToolsTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));
    }

    // Three parallel lines of 20 points on the plane z = 0, 0.3 apart.
    static IPtr<StandInPoints> planeScan() {
        return lineScan({{1, row(20, 0.1, 0)}, {1, row(20, 0.1, 0.3)}, {1, row(20, 0.1, 0.6)}});
    }
};

TEST_F(PointLineToolsTest, AttachRulesAndRunsWithoutScanLines) {
    IPtr<StandInPoints> plain = cloud(50, true, true);
    const PointFingerprint before = fingerprintOf(*plain);
    auto check = [&](auto tool, auto run) {
        ASSERT_TRUE(tool);
        EXPECT_FALSE(tool->attach(nullptr));
        EXPECT_TRUE(tool->attach(plain.get()));
        EXPECT_FALSE(tool->attach(plain.get()));
        EXPECT_FALSE(run(*tool));
        EXPECT_EQ(fingerprintOf(*plain), before)
            << fingerprintDifference(fingerprintOf(*plain), before);
    };
    check(make<IPointLineSmoother>(), [](IPointLineSmoother& t) { return t.run(3); });
    check(make<IPointLineCleaner>(), [](IPointLineCleaner& t) { return t.run(); });
    check(make<IPointLineOutlierRemover>(), [](IPointLineOutlierRemover& t) { return t.run(); });
    check(make<IPointLineShader>(), [](IPointLineShader& t) { return t.run(); });
    IPtr<IPointLineSplitter> splitter = make<IPointLineSplitter>();
    DynArray<INaxPoints*> copies;
    EXPECT_TRUE(splitter->initialize());
    EXPECT_FALSE(splitter->split(plain.get(), copies));
    EXPECT_EQ(copies.count(), 0);
}

TEST_F(PointLineToolsTest, SmootherSmoothsEveryLineButTheLastCommitsOrPutsBack) {
    // Two wavy lines: the first is smoothed, the last one stays as it is.
    auto wavy = [](double x) { return std::fmod(x * 10, 2) < 1 ? 0.01 : -0.01; };
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        IPtr<StandInPoints> object =
            lineScan({{1, row(40, 0.1, 0, wavy)}, {1, row(40, 0.1, 0.3, wavy)}});
        const PointFingerprint start = fingerprintOf(*object);
        IPtr<IPointLineSmoother> smoother = make<IPointLineSmoother>();
        ASSERT_TRUE(smoother->attach(object.get()));
        ASSERT_TRUE(smoother->run(3));
        ASSERT_TRUE(smoother->run(3));
        NaxVector middle, last;
        object->positions()->get(20, middle);
        EXPECT_LT(std::fabs(middle.z), 0.005);
        for (int i = 41; i <= 80; ++i) {
            object->positions()->get(i, last);
            EXPECT_EQ(std::fabs(last.z), 0.01) << i;
        }
        const int steps = object->history().size();
        if (commit) {
            smoother->commit();
            EXPECT_EQ(object->history().size(), steps + 1);
            ASSERT_TRUE(object->undoLastItem());
        } else {
            smoother->cancel();
            EXPECT_EQ(object->history().size(), steps);
        }
        EXPECT_EQ(fingerprintOf(*object), start);
    }
    // A single line is the last one: nothing moves.
    IPtr<StandInPoints> lone = lineScan({{1, row(40, 0.1, 0, wavy)}});
    const PointFingerprint before = fingerprintOf(*lone);
    IPtr<IPointLineSmoother> smoother = make<IPointLineSmoother>();
    ASSERT_TRUE(smoother->attach(lone.get()));
    EXPECT_TRUE(smoother->run(3));
    EXPECT_EQ(fingerprintOf(*lone), before);
}

TEST_F(PointLineToolsTest, CleanerKeepsComparingWithTheLastKeptLineUpToTheOneBeforeTheLast) {
    // Bent lines in the planes y = const, 0.001 or 0.5 apart: a line that
    // lies on the last kept line is deleted, the last line is never tested.
    auto bent = [](double x) { return 0.5 * x * x; };
    struct Case {
        const char* what;
        std::vector<double> ys;    // the lines' planes, in order
        std::vector<double> kept;  // the planes of the lines kept
    };
    const Case cases[] = {
        {"lines 2 and 3 on line 1, 3 the last", {0, 0.001, 0.002}, {0, 0.002}},
        {"lines 2 and 3 on line 1, 4 apart", {0, 0.001, 0.002, 0.5}, {0, 0.5}},
        {"line 4 on line 1 again, the last", {0, 0.001, 0.002, 0.003}, {0, 0.003}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TestLine> lines;
        for (size_t k = 0; k < c.ys.size(); ++k)
            lines.push_back({1, row(20, 0.1, c.ys[k], bent, k == 1 ? 0.05 : (k == 2 ? 0.02 : 0))});
        IPtr<StandInPoints> object = lineScan(lines);
        IPtr<IPointLineCleaner> cleaner = make<IPointLineCleaner>();
        cleaner->attach(object.get());
        ASSERT_TRUE(cleaner->run());
        ASSERT_EQ(object->pointCount(), 20 * static_cast<int>(c.kept.size()));
        for (size_t k = 0; k < c.kept.size(); ++k) {
            NaxVector p;
            object->positions()->get(20 * static_cast<int>(k) + 1, p);
            EXPECT_NEAR(p.y, c.kept[k], 1e-12) << k;
        }
        EXPECT_EQ(object->history().size(), 1);
        ASSERT_TRUE(object->undoLastItem());
        EXPECT_EQ(object->pointCount(), 20 * static_cast<int>(c.ys.size()));
    }
}

TEST_F(PointLineToolsTest, OutlierRemoverDeletesSpikesButNeverALastPoint) {
    std::vector<NaxVector> spiky = row(20, 0.1, 0);
    spiky[10].z = 1;  // an inner spike
    spiky[19].z = 1;  // a spike at the end of the line
    IPtr<StandInPoints> object = lineScan({{1, spiky}, {1, row(1, 0.1, 0.5)}});
    IPtr<IPointLineOutlierRemover> remover = make<IPointLineOutlierRemover>();
    remover->attach(object.get());
    ASSERT_TRUE(remover->run());
    ASSERT_EQ(object->pointCount(), 20);
    NaxVector last;
    object->positions()->get(19, last);
    EXPECT_EQ(last.z, 1.0);
}

TEST_F(PointLineToolsTest, ShaderUsesOnlyLinesOfTheSameScanAndUndoGivesTheOldNormals) {
    // Scan 1: three lines on z = 0; scan 2: one line between scans 1's lines
    // and a lone line, both without neighbours of their scan.
    IPtr<StandInPoints> object = lineScan({{1, row(20, 0.1, 0)},
                                           {1, row(20, 0.1, 0.3)},
                                           {2, row(20, 0.1, 0.45)},
                                           {1, row(20, 0.1, 0.6)}});
    auto* old = new FloatPArray(0);
    for (int i = 1; i <= 80; ++i)
        old->append(NaxVector(1, 0, 0));
    object->setNormals(old, false);
    const PointFingerprint before = fingerprintOf(*object);
    IPtr<IPointLineShader> shader = make<IPointLineShader>();
    shader->attach(object.get());
    ASSERT_TRUE(shader->run());
    for (int i = 1; i <= 80; ++i) {
        NaxVector n;
        object->normals()->get(i, n);
        if (i > 40 && i <= 60)  // the line of scan 2: no neighbour of its scan
            EXPECT_EQ(n.length(), 0) << i;
        else
            EXPECT_NEAR(n.z, 1.0, 1e-3) << i;  // facing the scanner above
    }
    ASSERT_TRUE(object->undoLastItem());
    EXPECT_EQ(fingerprintOf(*object), before);
}

TEST_F(PointLineToolsTest, InterpolatorKeepsColoursAndEmptiesTheOldNumbering) {
    // A line with gaps of 0.2 (after a deleted point), 0.25 and 0.1, step
    // 0.13: one point in the first (parts of 0.1), one in the second (parts
    // of 0.125), none in the third.
    IPtr<StandInPoints> object =
        lineScan({{1, {{0, 0, 0}, {0.1, 0, 0}, {0.2, 0, 0}, {0.45, 0, 0}, {0.55, 0, 0}}}});
    object->enableScanLineData(true);
    for (int i = 1; i <= 5; ++i) {
        const float rgb[3] = {0.2f * static_cast<float>(i), 0, 1};
        object->positions()->putColorFloats(i, rgb);
    }
    object->deletedBits()->set(2);
    object->selectedBits()->set(4);
    IPtr<IPointLineInterpolator> interpolator = make<IPointLineInterpolator>();
    interpolator->attach(object.get());
    EXPECT_FALSE(interpolator->run(0, 1));
    ASSERT_TRUE(interpolator->run(0.13, 1));
    ASSERT_EQ(object->pointCount(), 6);
    EXPECT_TRUE(bitMembers(object->deletedBits()).empty());
    EXPECT_TRUE(bitMembers(object->selectedBits()).empty());
    float c[3];
    ASSERT_TRUE(object->positions()->colorsInUse());
    object->positions()->getColorFloats(1, c);
    EXPECT_FLOAT_EQ(c[0], 0.2f);
    object->positions()->getColorFloats(2, c);  // halfway from point 1 to 3
    EXPECT_NEAR(c[0], 0.4f, 1e-6);
    object->positions()->getColorFloats(3, c);
    EXPECT_FLOAT_EQ(c[0], 0.6f);
    EXPECT_EQ(object->scanLines()->pointCount(), 6);
}

TEST_F(PointLineToolsTest, SplitterMakesOneCompactedCopyPerScan) {
    IPtr<StandInPoints> object = lineScan(
        {{1, row(5, 0.1, 0)}, {2, row(6, 0.1, 1)}, {3, row(7, 0.1, 2)}, {2, row(3, 0.1, 3)}});
    IPtr<IPointLineSplitter> splitter = make<IPointLineSplitter>();
    DynArray<INaxPoints*> copies;
    ASSERT_TRUE(splitter->split(object.get(), copies));
    ASSERT_EQ(copies.count(), 3);
    EXPECT_EQ(copies[1]->pointCount(), 5);
    EXPECT_EQ(copies[2]->pointCount(), 9);
    EXPECT_EQ(copies[3]->pointCount(), 7);
    EXPECT_EQ(copies[3]->scanLines()->pointLine(1), 3);
    for (int k = 1; k <= 3; ++k)
        copies[k]->release();
    EXPECT_EQ(object->pointCount(), 21);

    IPtr<StandInPoints> single = lineScan({{4, row(5, 0.1, 0)}, {4, row(5, 0.1, 1)}});
    DynArray<INaxPoints*> none;
    EXPECT_FALSE(splitter->split(single.get(), none));
    EXPECT_EQ(none.count(), 0);
    // Every point deleted: no live point, no scan to split.
    IPtr<StandInPoints> gone = lineScan({{1, row(5, 0.1, 0)}, {2, row(5, 0.1, 1)}});
    gone->deletedBits()->setRange(1, 10);
    EXPECT_FALSE(splitter->split(gone.get(), none));
    EXPECT_EQ(none.count(), 0);

    // Points on no line (the records 0 0 0, as interpolation adds them
    // between lines) come after the scans: copy j is still scan j.
    IPtr<StandInPoints> between =
        lineScan({{1, row(5, 0.1, 0)}, {2, row(6, 0.1, 1)}, {1, row(4, 0.1, 2)}});
    for (int i : {2, 7, 12})
        between->scanLines()->setPoint(i, 0, 0, 0);
    DynArray<INaxPoints*> parts;
    ASSERT_TRUE(splitter->split(between.get(), parts));
    ASSERT_EQ(parts.count(), 3);
    EXPECT_EQ(parts[1]->pointCount(), 7);
    EXPECT_EQ(parts[1]->scanLines()->pointLine(1), 1);
    EXPECT_EQ(parts[2]->pointCount(), 5);
    EXPECT_EQ(parts[2]->scanLines()->pointLine(1), 2);
    EXPECT_EQ(parts[3]->pointCount(), 3);
    EXPECT_EQ(parts[3]->scanLines()->pointLine(1), 0);
    for (int k = 1; k <= 3; ++k)
        parts[k]->release();
}

}  // namespace

namespace {

TEST_F(PointLineToolsTest, MesherZipsLinesOfOneScanOnly) {
    auto bent = [](double x) { return 0.2 * x * x; };
    // Two lines of scan 1 (20 and 15 points) with a line of scan 2 between
    // them in the walk's order; a lone line of scan 3.
    IPtr<StandInPoints> object = lineScan({{1, row(20, 0.1, 0, bent)},
                                           {1, row(15, 0.1, 0.1, bent, 0.3)},
                                           {2, row(20, 0.1, 0.05, bent)},
                                           {3, row(20, 0.1, 0.5, bent)}});
    const PointFingerprint before = fingerprintOf(*object);
    IPtr<IPointLineMesher> mesher = make<IPointLineMesher>();
    ASSERT_TRUE(mesher->attach(object.get()));
    // Smoothing 1, every angle kept, no thinning: 20 + 15 - 2 triangles.
    IPtr<INaxUnknown> made(mesher->run(1, M_PI / 2, 0, 0.5));
    void* found = nullptr;
    ASSERT_TRUE(made && made->queryInterface("StandInMesh", &found, false));
    const StandInMesh* mesh = static_cast<StandInMesh*>(found);
    EXPECT_EQ(mesh->triangleCount(), 33);
    EXPECT_EQ(mesh->vertexCount(), 35);
    // No vertex of scans 2 or 3 (y = 0.05, 0.5).
    for (size_t v = 1; v < mesh->data().positions.size(); v += 3)
        EXPECT_TRUE(mesh->data().positions[v] < 0.01 || mesh->data().positions[v] > 0.09);
    EXPECT_EQ(fingerprintOf(*object), before);

    IPtr<StandInPoints> lone = lineScan({{1, row(20, 0.1, 0, bent)}});
    IPtr<IPointLineMesher> second = make<IPointLineMesher>();
    second->attach(lone.get());
    EXPECT_EQ(second->run(3, 1.3, 1.5, 0.5), nullptr);
}

}  // namespace
