// The grid sampling tools on stand-in scan objects: the step factor of the
// processing record, undo steps and the sampling in force.

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/io/bin_input_file.h"
#include "frame/lum_wstring.h"
#include "grid/igrid_hole_filler.h"
#include "grid/igrid_smoother.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_processing_record.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/io/ply_format.h"
#include "runtime/bit_vector.h"
#include "support/in_place_change.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"
#include "tools/ipoint_grid_curvature_sampler.h"
#include "tools/ipoint_grid_reloader.h"
#include "tools/ipoint_grid_resampler.h"
#include "tools/ipoint_grid_sampler.h"
#include "tools/ipoint_grid_subdivider.h"
#include "tools_fixture.h"

namespace {

class GridResampleToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }

    static IPtr<StandInScanObject> scanObject(int rows, int columns) {
        SyntheticScan s;
        s.rows = rows;
        s.columns = columns;
        s.fromCentre = false;
        s.step = 1;
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }

    // The scan a range-grid PLY file holds, as a reload reads it.
    static IPtr<StandInScan> scanFromFile(const LumWString& source) {
        IPtr<StandInScan> scan(new StandInScan);
        BinInputFile file(source);
        file.setWideLengths();
        EXPECT_TRUE(scan->read(file));
        return scan;
    }

    // A 20 x 24 scan 0.1 apart (with the given holes) written to `path` as a
    // range-grid PLY file, read back as a document's scan whose source is
    // that file.
    static IPtr<StandInScanObject> scanWithSource(const std::string& path,
                                                  std::vector<SyntheticScan::Rect> holes,
                                                  SyntheticPoints& points) {
        SyntheticScan s;
        s.rows = 20;
        s.columns = 24;
        s.fromCentre = false;
        s.step = 0.1;
        s.holes = std::move(holes);
        points = generateScan(s);
        std::string error;
        EXPECT_TRUE(writePly(path, toScanCloud(points), PlyWriteOptions(), error)) << error;
        return openedScan(path, points.size());
    }

    // The scan of the range-grid PLY file at `path` (of `count` points) as
    // a document opens it: its source is that file.
    static IPtr<StandInScanObject> openedScan(const std::string& path, int count) {
        const LumWString source = LumWString::fromUtf8(path.c_str());
        IPtr<StandInScan> data = scanFromFile(source);
        IPtr<StandInScanObject> scan(new StandInScanObject(data.get()));
        scan->setSourceFile(SourceFile(path), count);
        return scan;
    }

    static int stepFactor(StandInScanObject& scan) {
        return scan.scan().processingRecord()->values().stepFactor;
    }

    static void sample(StandInScanObject& scan, int step) {
        IPtr<IPointGridSampler> sampler = newHostObject<IPointGridSampler>();
        ASSERT_TRUE(sampler);
        ASSERT_TRUE(sampler->attach(static_cast<INaxScan*>(&scan)));
        sampler->sample(step);
    }
};

TEST_F(GridResampleToolTest, SamplingTwiceMultipliesTheStepFactorAndResetTakesEachBack) {
    IPtr<StandInScanObject> scan = scanObject(9, 9);
    scan->selection()->set(21);
    const ScanFingerprint original = fingerprintOf(scan->scan());
    sample(*scan, 2);
    // The 4 x 4 block corners the sampler leaves valid: the scan's points.
    EXPECT_EQ(scan->pointCount(), 16);
    EXPECT_EQ(stepFactor(*scan), 2);
    const ScanFingerprint once = fingerprintOf(scan->scan());
    sample(*scan, 2);
    EXPECT_LT(scan->pointCount(), 16);
    EXPECT_EQ(stepFactor(*scan), 4);
    EXPECT_EQ(scan->samplingsInForce(), 2);
    EXPECT_EQ(scan->history().size(), 2) << "one undo step per sampling";

    scan->resetSampling();
    EXPECT_EQ(fingerprintOf(scan->scan()), once);
    EXPECT_EQ(stepFactor(*scan), 2);
    scan->resetSampling();
    EXPECT_EQ(fingerprintOf(scan->scan()), original);
    EXPECT_EQ(stepFactor(*scan), 1);
    EXPECT_EQ(scan->history().size(), 0) << "a reset drops the sampling's step";
    scan->resetSampling();
    EXPECT_EQ(fingerprintOf(scan->scan()), original) << "nothing in force: nothing changes";
}

TEST_F(GridResampleToolTest, SamplingLeavesTheDisplayValuesAlone) {
    IPtr<StandInScanObject> scan = scanObject(6, 6);
    scan->setParameter(0, 3);
    scan->setParameter(1, 5);
    sample(*scan, 2);
    EXPECT_EQ(scan->parameter(0), 3);
    EXPECT_EQ(scan->parameter(1), 5);
    EXPECT_EQ(scan->parameter(2), 0) << "no third value";
    EXPECT_EQ(scan->settings().sampling, 2);
}

TEST_F(GridResampleToolTest, ResamplerRecordsItsStepAndIdleStepsTouchNothing) {
    IPtr<StandInScanObject> scan = scanObject(11, 13);
    scan->selection()->set(5);
    const ScanFingerprint original = fingerprintOf(scan->scan());
    for (double idle : {1.0, 0.5, 0.0}) {
        IPtr<IPointGridResampler> resampler = newHostObject<IPointGridResampler>();
        ASSERT_TRUE(resampler->attach(static_cast<INaxScan*>(scan.get())));
        resampler->resample(idle);
        EXPECT_TRUE(scan->notices().empty()) << idle;
        EXPECT_EQ(scan->history().size(), 0) << idle;
        EXPECT_EQ(fingerprintOf(scan->scan()), original) << idle;
    }
    IPtr<IPointGridResampler> resampler = newHostObject<IPointGridResampler>();
    ASSERT_TRUE(resampler->attach(static_cast<INaxScan*>(scan.get())));
    resampler->resample(2.0);
    EXPECT_EQ(scan->pointCount(), 7 * 6);
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    EXPECT_EQ(scan->scan().validPoints()->getNumSet(), 42);
    EXPECT_EQ(scan->history().size(), 1);
    ASSERT_TRUE(scan->undo());
    EXPECT_EQ(fingerprintOf(scan->scan()), original);
}

}  // namespace

namespace {

TEST_F(GridResampleToolTest, SubdividerRefinesNotifiesOnceAndUndoes) {
    IPtr<StandInScanObject> scan = scanObject(5, 6);
    const ScanFingerprint original = fingerprintOf(scan->scan());
    IPtr<IPointGridSubdivider> subdivider = newHostObject<IPointGridSubdivider>();
    ASSERT_TRUE(subdivider);
    subdivider->subdivide();
    EXPECT_EQ(fingerprintOf(scan->scan()), original) << "not attached: nothing";
    ASSERT_TRUE(subdivider->attach(static_cast<INaxScan*>(scan.get())));
    EXPECT_EQ(scan->history().size(), 1);
    subdivider->subdivide();
    EXPECT_EQ(scan->pointCount(), 11 * 9);
    int notices = 0;
    for (const ScanNotice& notice : scan->notices())
        notices += notice.kind == ScanNotice::NotifyChanged;
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(scan->undo());
    EXPECT_EQ(fingerprintOf(scan->scan()), original);
}

}  // namespace

namespace {

TEST_F(GridResampleToolTest, CurvatureSamplerAnswersASetEvenUnattached) {
    IPtr<IPointGridCurvatureSampler> sampler = newHostObject<IPointGridCurvatureSampler>();
    ASSERT_TRUE(sampler);
    ASSERT_NE(sampler->result(), nullptr);
    EXPECT_EQ(sampler->result()->getNumSet(), 0);
    sampler->sample(10);
    IPtr<StandInScanObject> scan = scanObject(12, 12);
    ASSERT_TRUE(sampler->attach(static_cast<INaxScan*>(scan.get())));
    EXPECT_FALSE(sampler->attach(static_cast<INaxScan*>(scan.get())));
    sampler->sample(20);
    ASSERT_NE(sampler->result(), nullptr);
    EXPECT_LE(sampler->result()->getNumSet(), scan->pointCount());
    EXPECT_EQ(scan->history().size(), 0) << "no undo step";
}

TEST_F(GridResampleToolTest, ReloadWithoutASourceOnlyResamples) {
    IPtr<StandInScanObject> scan = scanObject(11, 13);
    scan->selection()->set(3);
    IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
    ASSERT_TRUE(reloader);
    EXPECT_FALSE(reloader->reload(2.0)) << "not attached";
    ASSERT_TRUE(reloader->attach(static_cast<INaxScan*>(scan.get())));
    const ScanFingerprint original = fingerprintOf(scan->scan());
    EXPECT_TRUE(reloader->reload(1.0));
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    EXPECT_EQ(scan->pointCount(), 11 * 13);
    EXPECT_TRUE(reloader->reload(2.0));
    EXPECT_EQ(scan->pointCount(), 7 * 6);
    ASSERT_TRUE(scan->undo());
    ASSERT_TRUE(scan->undo());
    EXPECT_EQ(fingerprintOf(scan->scan()).positions, original.positions);
}

// A step beyond the grid (a reload to a tiny target) is cut to the smaller
// span: at least one row and one column stay; a scan of one row or one
// column, or of two (2 x 2), is left whole.
TEST_F(GridResampleToolTest, ReloadToATinyTargetKeepsARowAndAColumn) {
    struct Case {
        int rows, columns;
        double step;
        int least, most;  // points left
    };
    const Case cases[] = {{11, 13, 1000.0, 1, 4},
                          {11, 13, 10.0, 1, 4},
                          {1, 13, 50.0, 13, 13},
                          {13, 1, 50.0, 13, 13},
                          {2, 2, 50.0, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.columns << " step " << c.step);
        IPtr<StandInScanObject> scan = scanObject(c.rows, c.columns);
        IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
        ASSERT_TRUE(reloader && reloader->attach(static_cast<INaxScan*>(scan.get())));
        EXPECT_TRUE(reloader->reload(c.step));
        EXPECT_GE(scan->pointCount(), c.least);
        EXPECT_LE(scan->pointCount(), c.most);
    }
}

// A reload that resamples multiplies the record's step factor (by at
// least 2), so that a later reload at a smaller step reads the file again:
// a step of 1 then gives the file's points. A step whose samples would all
// fall in the scan's holes (the corners of its grid) is made smaller: the
// scan keeps points.
TEST_F(GridResampleToolTest, AThinnedScanIsReloadedFromItsFileAndNeverEmptied) {
    TempFiles files;
    SyntheticPoints points;
    IPtr<StandInScanObject> scan =
        scanWithSource(files("reload_thinned.ply"),
                       {{1, 1, 7, 7}, {1, 18, 7, 7}, {14, 1, 7, 7}, {14, 18, 7, 7}}, points);
    const ScanFingerprint original = fingerprintOf(scan->scan());
    const auto reload = [&scan](double step) {
        IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
        ASSERT_TRUE(reloader && reloader->attach(static_cast<INaxScan*>(scan.get())));
        EXPECT_TRUE(reloader->reload(step));
    };
    reload(3.0);
    EXPECT_EQ(stepFactor(*scan), 3);
    EXPECT_LT(scan->pointCount(), points.size() / 4);
    reload(1000.0);
    EXPECT_GE(scan->pointCount(), 1) << "the corners' samples fall in holes: a smaller step";
    EXPECT_GE(stepFactor(*scan), 2);
    reload(1.0);
    EXPECT_EQ(stepFactor(*scan), 1);
    EXPECT_EQ(scan->pointCount(), points.size());
    EXPECT_EQ(fingerprintOf(scan->scan()).positions, original.positions);
}

// A resampling leaves the record saying the scan no longer holds its
// file's data at step 1: the step it was taken at, at least 2, as Scan Info
// shows it. A reload then reads the file (a step of 1 gives its points
// back) rather than thinning the samples further. Each is one undo step,
// which gives the points and the record back.
TEST_F(GridResampleToolTest, AResampledScanIsReloadedFromItsFile) {
    TempFiles files;
    const std::string path = files("reload_resampled.ply");
    for (const auto& [step, factor] : {std::pair{3.0, 3}, std::pair{1.5, 2}}) {
        SCOPED_TRACE(step);
        SyntheticPoints points;
        IPtr<StandInScanObject> scan = scanWithSource(path, {}, points);
        const ScanFingerprint original = fingerprintOf(scan->scan());
        IPtr<IPointGridResampler> resampler = newHostObject<IPointGridResampler>();
        ASSERT_TRUE(resampler && resampler->attach(static_cast<INaxScan*>(scan.get())));
        resampler->resample(step);
        const ScanFingerprint resampled = fingerprintOf(scan->scan());
        EXPECT_LT(scan->pointCount(), points.size());
        EXPECT_EQ(scan->settings().sampling, factor);

        IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
        ASSERT_TRUE(reloader && reloader->attach(static_cast<INaxScan*>(scan.get())));
        EXPECT_TRUE(reloader->reload(1.0));
        EXPECT_EQ(scan->pointCount(), points.size());
        EXPECT_EQ(fingerprintOf(scan->scan()).positions, original.positions);
        EXPECT_EQ(stepFactor(*scan), 1);
        ASSERT_TRUE(scan->undo());
        EXPECT_EQ(fingerprintOf(scan->scan()), resampled);
        EXPECT_EQ(stepFactor(*scan), factor);
        ASSERT_TRUE(scan->undo());
        EXPECT_EQ(fingerprintOf(scan->scan()), original);
        EXPECT_EQ(stepFactor(*scan), 1);
    }
}

// A reload reads only the file the scan was opened from: once it is gone,
// cut short or replaced by another scan, the scan is not handed it; changed
// in place behind its size and time, it is handed out and its reader
// refuses it. Either way the reload answers false and the scan keeps its
// points and record; the scan keeps the problem (the reader's reason)
// until it is taken.
TEST_F(GridResampleToolTest, AReloadReadsNoFileGoneOrChangedSinceItWasOpened) {
    TempFiles files;
    const std::string path = files("reload_changed.ply");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string problem;  // what the check of the source finds
        std::string refusal;  // how the refusal taken starts
    };
    SyntheticScan other;
    other.rows = 6;
    other.columns = 5;
    const Case cases[] = {
        {"gone", [&] { std::remove(path.c_str()); }, "is gone", "is gone"},
        {"cut short", [&] { ASSERT_EQ(::truncate(path.c_str(), 600), 0); },
         "has changed since it was opened (600 bytes, ",
         "has changed since it was opened (600 bytes, "},
        {"replaced",
         [&] {
             std::string error;
             ASSERT_TRUE(
                 writePly(path, toScanCloud(generateScan(other)), PlyWriteOptions(), error));
         },
         "has changed since it was opened (", "has changed since it was opened ("},
        // The last cell's vertex index pointed far beyond the vertices.
        {"changed in place", [&] { ASSERT_TRUE(changeByteInPlace(path, -1, 0x7f)); }, "",
         "cannot be read: byte "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticPoints points;
        IPtr<StandInScanObject> scan = scanWithSource(path, {}, points);
        sample(*scan, 2);
        const ScanFingerprint sampled = fingerprintOf(scan->scan());
        c.change();
        EXPECT_EQ(scan->source().problem().rfind(c.problem, 0), 0u) << scan->source().problem();
        IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
        ASSERT_TRUE(reloader && reloader->attach(static_cast<INaxScan*>(scan.get())));
        EXPECT_FALSE(reloader->reload(1.0));
        EXPECT_EQ(fingerprintOf(scan->scan()), sampled);
        EXPECT_EQ(stepFactor(*scan), 2);
        const std::string refusal = scan->source().takeRefusal();
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        EXPECT_EQ(scan->source().path(), path);
        EXPECT_EQ(scan->source().takeRefusal(), "") << "taken";
    }
}

// A reload resamples at the step it is given, whatever the scan holds: a
// scan sampled by 2 has its file's data read and resampled at the step (the
// points the file's scan resampled at that step holds, more or fewer than
// the sample's), and a scan that holds fewer points than its file's full
// count over the step squared (parts of it deleted) is resampled all the
// same. Each reload is one undo step, which gives the scan back exactly.
TEST_F(GridResampleToolTest, AReloadResamplesAtItsStepWhateverTheScanHolds) {
    TempFiles files;
    const std::string path = files("reload_step.ply");
    struct Case {
        bool sampled;  // else a scan of 11 x 13 with a full count of 4 x its points
        double step;
    };
    const Case cases[] = {{true, 1.9}, {true, 2.2}, {true, 3.0}, {false, 1.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.sampled ? "sampled" : "deleted") << " " << c.step);
        SyntheticPoints points;
        IPtr<StandInScanObject> scan, expected;
        if (c.sampled) {
            const std::vector<SyntheticScan::Rect> corners = {
                {1, 1, 7, 7}, {1, 18, 7, 7}, {14, 1, 7, 7}, {14, 18, 7, 7}};
            scan = scanWithSource(path, corners, points);
            sample(*scan, 2);
            expected = openedScan(path, points.size());
        } else {
            scan = scanObject(11, 13);
            scan->setSourceFile(SourceFile(path), 4 * 11 * 13);
            expected = scanObject(11, 13);
        }
        IPtr<IPointGridResampler> resampler = newHostObject<IPointGridResampler>();
        ASSERT_TRUE(resampler && resampler->attach(static_cast<INaxScan*>(expected.get())));
        resampler->resample(c.step);
        const ScanFingerprint before = fingerprintOf(scan->scan());
        const int factor = stepFactor(*scan), steps = scan->history().size();

        IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
        ASSERT_TRUE(reloader && reloader->attach(static_cast<INaxScan*>(scan.get())));
        EXPECT_TRUE(reloader->reload(c.step));
        EXPECT_EQ(scan->pointCount(), expected->pointCount());
        EXPECT_EQ(fingerprintOf(scan->scan()).positions, fingerprintOf(expected->scan()).positions);
        EXPECT_EQ(stepFactor(*scan), std::max(2L, std::lround(c.step)));
        EXPECT_EQ(scan->history().size(), steps + 1);
        ASSERT_TRUE(scan->undo());
        EXPECT_EQ(fingerprintOf(scan->scan()), before);
        EXPECT_EQ(stepFactor(*scan), factor);
    }
}

}  // namespace

namespace {

// The spread of the points' z about the plane z = 5.
double spreadAboutPlane(StandInScan& scan) {
    const std::vector<uint64_t> xyz = fingerprintOf(scan).positions;
    double sum = 0;
    for (size_t i = 2; i < xyz.size(); i += 3) {
        const double dz = std::bit_cast<double>(xyz[i]) - 5.0;
        sum += dz * dz;
    }
    return std::sqrt(sum / static_cast<double>(xyz.size() / 3));
}

TEST_F(GridResampleToolTest, ReloadReplaysTheRecordedHoleFillingAndSmoothing) {
    // A noisy plane with a 2 x 2 hole (8 edges) and a 6 x 6 hole (24 edges).
    SyntheticScan s;
    s.rows = 24;
    s.columns = 24;
    s.fromCentre = false;
    s.step = 0.1;
    s.noise = 0.01;
    s.holes = {{5, 5, 2, 2}, {12, 12, 6, 6}};
    const SyntheticPoints points = generateScan(s);
    TempFiles files;
    const std::string path = files("reload_replay.ply");
    std::string error;
    ASSERT_TRUE(writePly(path, toScanCloud(points), PlyWriteOptions(), error)) << error;
    const LumWString source = LumWString::fromUtf8(path.c_str());

    // What the record asks for, run on the file as read.
    IPtr<StandInScan> expected = scanFromFile(source);
    const double noisy = spreadAboutPlane(*expected);
    IPtr<IGrid_HoleFiller> filler = make<IGrid_HoleFiller>();
    BitVector carried;
    ASSERT_TRUE(filler->setScan(static_cast<IScan*>(expected.get()), &carried, &carried));
    filler->fillHoles(20);
    IPtr<IGrid_Smoother> smoother = make<IGrid_Smoother>();
    ASSERT_TRUE(smoother->setScan(static_cast<IScan*>(expected.get()), expected->validPoints()));
    ASSERT_GT(smoother->smooth(6, 2, std::numeric_limits<double>::max()), 0);
    smoother->applyDisplacements(std::numeric_limits<double>::max(), 1.0);

    // The scan in the document: sampled by 2, filled and smoothed.
    IPtr<StandInScanObject> scan = scanObject(12, 12);
    scan->setSourceFile(SourceFile(path), points.size());
    auto* record = scan->scan().processingRecord();
    record->setStepFactor(2);
    record->values().holeSize = 20;
    record->setSmoothing(6, 2);
    IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
    ASSERT_TRUE(reloader->attach(static_cast<INaxScan*>(scan.get())));
    ASSERT_TRUE(reloader->reload(1.0));

    EXPECT_EQ(scan->pointCount(), points.size() + 4) << "the small hole filled, the large kept";
    const double smoothed = spreadAboutPlane(scan->scan());
    EXPECT_LT(smoothed, 0.5 * noisy) << noisy;
    EXPECT_EQ(fingerprintOf(scan->scan()), fingerprintOf(*expected))
        << fingerprintDifference(fingerprintOf(scan->scan()), fingerprintOf(*expected));
}

}  // namespace
