// Interpolate Scanlines, Interpolate Points, Reload Points and Merge Points
// Debug: the proposed spacing, applies that resample only on a new spacing
// or after the undo key, cancel and refused script spacings leaving the
// objects as they were, a gap filled, the reload target and its undo, the
// merge of two objects into one "Merged" object.

#include <gtest/gtest.h>

#include <cmath>

#include "command_harness.h"
#include "commands/command_frame.h"
#include "commands/gen_reload_points_cmds.h"
#include "commands/gen_resample_points_cmds.h"
#include "host/document/stand_in_object_builder.h"
#include "host/document/stand_in_script_args.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "support/line_scan_objects.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

class ScanLinePointsCommandsTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
        ASSERT_TRUE(addPointArrayServices(host()));
        container().measureValue = 10.0;
    }

    // Lines of n points `spacing` apart along x, `distance` apart in y.
    static IPtr<StandInPoints> sheet(int lines, int n, double spacing, double distance) {
        std::vector<TestLine> rows;
        for (int k = 0; k < lines; ++k)
            rows.push_back({1, row(n, spacing, distance * k)});
        return lineScan(rows);
    }
};

TEST_F(ScanLinePointsCommandsTest, InterpolateScanlinesProposesTheMeanOfTheLineMeasures) {
    IPtr<StandInPoints> points = sheet(3, 10, 0.2, 0.8);
    addObject(points.get());
    GenResamplePointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    const StandInDialog::Control& spacing = dialog().control(GenResamplePointsCmd::kSpacing);
    EXPECT_NEAR(spacing.number, 0.4, 1e-6);
    EXPECT_NEAR(spacing.min, 10.0 * 0.00002, 1e-12);
    EXPECT_NEAR(spacing.max, 10.0, 1e-12);
    command.cancel();
    command.finish();
}

// Lines of single points give no measure: 0.0005, within min(m x 0.00002,
// 0.0001) .. max(m, 0.0025).
TEST_F(ScanLinePointsCommandsTest, InterpolateScanlinesProposesAFixedSpacingWithoutMeasures) {
    IPtr<StandInPoints> dots = sheet(3, 1, 0.2, 0.8);
    container().measureValue = 0.001;
    addObject(dots.get());
    GenResamplePointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    const StandInDialog::Control& fallback = dialog().control(GenResamplePointsCmd::kSpacing);
    EXPECT_EQ(fallback.number, 0.0005);
    EXPECT_NEAR(fallback.min, 0.001 * 0.00002, 1e-15);
    EXPECT_NEAR(fallback.max, 0.0025, 1e-15);
    command.finish();
}

TEST_F(ScanLinePointsCommandsTest, InterpolateScanlinesAppliesNewSpacingsAndCancelRestores) {
    IPtr<StandInPoints> points = sheet(4, 41, 0.05, 0.3);
    const PointFingerprint start = fingerprintOf(*points);
    addObject(points.get());
    GenResamplePointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(command.resamplerCount(), 1);
    dialog().control(GenResamplePointsCmd::kSpacing).number = 0.099;
    command.apply();
    command.apply();
    EXPECT_EQ(command.resampleRuns(), 1) << "the same spacing resamples once";
    const PointFingerprint resampled = fingerprintOf(*points);
    EXPECT_NE(fingerprintDifference(start, resampled), "");
    TestEvent undoKey(294);
    command.onEvent(&undoKey);
    EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "");
    command.apply();
    EXPECT_EQ(command.resampleRuns(), 2);
    EXPECT_EQ(fingerprintDifference(resampled, fingerprintOf(*points)), "");
    ASSERT_TRUE(command.cancel());
    command.finish();
    EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "");
    EXPECT_EQ(points->history().size(), 0);
}

TEST_F(ScanLinePointsCommandsTest, ScriptSpacingIsCheckedAndAnObjectWithoutLinesRefused) {
    IPtr<StandInPoints> points = sheet(4, 41, 0.05, 0.3);
    const PointFingerprint start = fingerprintOf(*points);
    addObject(points.get());
    auto runWith = [&](GenResamplePointsCmd& command, double spacing) {
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("spacing", spacing);
        services().macros().setScriptRunning(true);
        const bool answer = command.runScript(args.get(), 0, 0);
        services().macros().setScriptRunning(false);
        return answer;
    };
    for (const double bad : {0.0, -0.1, std::nan("")}) {
        GenResamplePointsCmd command;
        EXPECT_FALSE(runWith(command, bad)) << bad;
        EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "") << bad;
        EXPECT_EQ(command.resamplerCount(), 0);
    }
    GenResamplePointsCmd good;
    EXPECT_TRUE(runWith(good, 0.099));
    EXPECT_EQ(points->history().size(), 1) << "one undo step";
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "");

    IPtr<INaxPoints> plain = makePoints(20);
    addObject(plain.get());
    GenResamplePointsCmd refused;
    EXPECT_FALSE(runWith(refused, 0.099));
    ASSERT_FALSE(services().simpleDlg().messages().empty());
    EXPECT_EQ(services().simpleDlg().messages().back().text, "No scanline data found.");
    EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*points)), "");
}

TEST_F(ScanLinePointsCommandsTest, InterpolatePointsFillsAGap) {
    // One line of points 0.00009 apart with a gap of 0.000295 after the
    // tenth; gaps up to 0.0004 are filled.
    std::vector<NaxVector> line = row(10, 0.00009, 0);
    for (const NaxVector& p : row(10, 0.00009, 0, nullptr, 0.001105))
        line.push_back(p);
    IPtr<StandInPoints> points = lineScan({{1, line}});
    addObject(points.get());
    GenInterpolatePointsCmd command;
    attach(command);
    EXPECT_EQ(dialog().control(GenInterpolatePointsCmd::kSpacing).number, 0.0001);
    EXPECT_EQ(dialog().control(GenInterpolatePointsCmd::kGapWidth).number, 0.0002);
    dialog().control(GenInterpolatePointsCmd::kGapWidth).number = 0.0004;
    ASSERT_TRUE(command.start());
    ASSERT_TRUE(command.ok());
    EXPECT_EQ(points->liveCount(), 22);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(points->liveCount(), 20);
}

TEST_F(ScanLinePointsCommandsTest, ReloadPointsOffersTheTargetAndUndoBringsThePointsBack) {
    IPtr<INaxPoints> many = makePoints(10000, 0.1);
    addObject(many.get());
    const PointFingerprint start = fingerprintOf(*many);
    GenReloadPointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    const StandInDialog::Control& target = dialog().control(GenReloadPointsCmd::kTarget);
    EXPECT_EQ(target.min, 0);
    EXPECT_EQ(target.max, 10000);
    EXPECT_EQ(target.integer, 2500);
    dialog().setInt(GenReloadPointsCmd::kTarget, 2500);
    ASSERT_TRUE(command.ok());
    // A lattice: every occupied cell keeps a point, a few more than asked.
    EXPECT_GT(many->liveCount(), 2000);
    EXPECT_LT(many->liveCount(), 5000);
    // A sampling as any sampler's: the sample ratio says what a reload can
    // bring back (scaled without an undo, as every sampler scales it).
    EXPECT_DOUBLE_EQ(many->info()->sampleRatio(), many->liveCount() / 10000.0);
    void* object = nullptr;
    many->queryInterface(StandInPoints::kClassName, &object, false);
    ASSERT_TRUE(object);
    ASSERT_TRUE(static_cast<StandInPoints*>(object)->undo());
    PointFingerprint undone = fingerprintOf(*many, false);
    undone.withSampleRatio = start.withSampleRatio;
    undone.sampleRatio = start.sampleRatio;
    EXPECT_EQ(fingerprintDifference(start, undone), "");
    // A target of 0, the range's least, is taken as 1: about one point
    // stays, and undo brings the others back.
    dialog().setInt(GenReloadPointsCmd::kTarget, 0);
    ASSERT_TRUE(command.ok());
    EXPECT_GE(many->liveCount(), 1);
    EXPECT_LE(many->liveCount(), 4);
    ASSERT_TRUE(static_cast<StandInPoints*>(object)->undo());
    EXPECT_EQ(many->liveCount(), 10000);
}

// A target that keeps every point thins nothing: OK answers true, the
// object as it was, and no message.
TEST_F(ScanLinePointsCommandsTest, ReloadPointsToEveryPointKeepsThemAll) {
    IPtr<INaxPoints> few = makePoints(300, 0.1);
    addObject(few.get());
    const PointFingerprint start = fingerprintOf(*few);
    GenReloadPointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().setInt(GenReloadPointsCmd::kTarget, 300);
    EXPECT_TRUE(command.ok());
    EXPECT_EQ(fingerprintDifference(start, fingerprintOf(*few)), "");
    EXPECT_TRUE(services().simpleDlg().messages().empty());
}

TEST_F(ScanLinePointsCommandsTest, MergePointsDebugMakesOneMergedObjectAndHidesTheSources) {
    IPtr<INaxPoints> first = makePoints(500, 0.1);
    IPtr<INaxPoints> second = makePoints(500, 0.1);
    auto* normals = new FloatPArray(500);
    for (int i = 1; i <= 500; ++i)
        normals->append(NaxVector(0, 0, 1));
    first->setNormals(normals, false);
    StandInDocObject* a = addObject(first.get());
    StandInDocObject* b = addObject(second.get());
    container().measureValue = 1.0;
    GenMergePointsDebugCmd command;
    attach(command);
    ASSERT_TRUE(command.execute());
    EXPECT_TRUE(second->hasNormals()) << "computed first";
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    ASSERT_EQ(services().builder().kept().size(), 1u);
    StandInDocObject* merged = services().builder().kept().front().get();
    EXPECT_EQ(merged->objectName().utf8(), std::string("Merged"));
    INaxPoints* points = iNaxPoints(merged);
    ASSERT_TRUE(points);
    EXPECT_GT(points->liveCount(), 0);
    EXPECT_LE(points->liveCount(), 1000);
    EXPECT_TRUE(points->hasNormals());
}

// Without a point object from the host the sources are shown again, a
// message says why and the command answers false.
TEST_F(ScanLinePointsCommandsTest, MergePointsDebugWithoutAPointObjectShowsTheSourcesAgain) {
    IPtr<INaxPoints> first = makePoints(200, 0.1);
    IPtr<INaxPoints> second = makePoints(200, 0.1);
    StandInDocObject* a = addObject(first.get());
    StandInDocObject* b = addObject(second.get());
    container().measureValue = 1.0;
    host().removeService(INaxPoints::kInterfaceName);
    GenMergePointsDebugCmd command;
    attach(command);
    EXPECT_FALSE(command.execute());
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(services().builder().kept().empty());
    EXPECT_FALSE(services().simpleDlg().messages().empty());
}

}  // namespace
