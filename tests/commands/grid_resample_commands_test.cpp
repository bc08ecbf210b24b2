// Ordered Sample, Refine, Resample Scan and Scan Info on stand-in scans:
// the ratio list, previews taken back, cancel, the display values put back,
// the script form, and the message of Scan Info.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_grid_resample_cmds.h"
#include "commands/gen_grid_sample_cmd.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_script_args.h"
#include "host/grid/stand_in_scan_object.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"

using namespace command_test;

namespace {

class GridResampleCommands : public CommandTest {
protected:
    void TearDown() override {
        objects_.clear();
        CommandTest::TearDown();
    }

    // Without holes the grid is full, so rows x columns points result: 10 x 10 gives the 100
    // points the script test counts. The scan returned belongs to a document object that objects_
    // keeps, so the reference is good until clearScans or TearDown.
    StandInScanObject& addScan(int rows, int columns, std::vector<SyntheticScan::Rect> holes = {}) {
        SyntheticScan s;
        s.rows = rows;
        s.columns = columns;
        s.fromCentre = false;
        s.step = 1;
        s.holes = std::move(holes);
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
        // Names run Part1, Part2 and so on by the number of objects held. The expected refusal
        // messages contain these names, so the order of addScan calls matters.
        IPtr<StandInDocObject> doc(
            new StandInDocObject("Part" + std::to_string(objects_.size() + 1), object.get()));
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        if (!container().current) container().current = doc.get();
        return *object;
    }

    // The container without objects, for the next case of a table.
    void clearScans() {
        // Container list, current pointer and references are cleared together. A current pointer
        // left set would keep addScan from making the next scan current, and objects left in
        // objects_ would make its name Part2 instead of Part1.
        container().objects.clear();
        container().current = nullptr;
        objects_.clear();
    }

    std::vector<IPtr<StandInDocObject>> objects_;
};

// A 3 x 3 scan without its four corners: rows and columns enough for a
// ratio or step of 2, and still no block or sample with points all round.
const std::vector<SyntheticScan::Rect> kNoCorners = {
    {1, 1, 1, 1}, {1, 3, 1, 1}, {3, 1, 1, 1}, {3, 3, 1, 1}};

TEST_F(GridResampleCommands, OrderedSamplePreviewsResetsCancelsAndPutsDisplayValuesBack) {
    attachModule();
    GenGridSampleCmd command;
    EXPECT_STREQ(command.text()->utf8(), "Ordered Sample");
    EXPECT_EQ(command.stateWord(), 3);
    StandInScanObject& a = addScan(9, 9);
    StandInScanObject& b = addScan(7, 5);
    const ScanFingerprint originalA = fingerprintOf(a.scan());
    const ScanFingerprint originalB = fingerprintOf(b.scan());
    attach(command);
    // The list is already filled after attach, before start. Its indices count from 0 and the
    // ratio is the index plus 1, while the text shows the square of the ratio: index 3 is ratio 4,
    // "1 /  16", and index 9 is ratio 10, "1 / 100".
    const std::vector<std::u16string>& items = dialog().control(GenGridSampleCmd::kSampling).items;
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front(), u"1 /   1");
    EXPECT_EQ(items[3], u"1 /  16");
    EXPECT_EQ(items.back(), u"1 / 100");

    ASSERT_TRUE(command.start());
    a.setParameter(0, 4);  // changed while the command runs
    dialog().setInt(GenGridSampleCmd::kSampling, 1);
    command.apply();
    EXPECT_EQ(a.pointCount(), 16) << "the 4 x 4 corners the sampler leaves valid";
    EXPECT_EQ(command.factor(), 2);
    // The entry has not changed since the last apply, so the history must stay at one step rather
    // than gain a second sampling of the sampled points.
    command.apply();
    EXPECT_EQ(a.history().size(), 1) << "the same entry twice samples once";
    dialog().setInt(GenGridSampleCmd::kSampling, 2);
    command.apply();
    EXPECT_EQ(a.history().size(), 1) << "the previous sampling was taken back";
    // A factor of 3, not 6, shows that the new sampling started from the original points and was
    // not stacked on the sampling by 2.
    EXPECT_EQ(a.scan().processingRecord()->values().stepFactor, 3);
    dialog().setInt(GenGridSampleCmd::kSampling, 0);
    command.apply();
    EXPECT_EQ(fingerprintOf(a.scan()), originalA) << "1 /   1 resets";
    EXPECT_EQ(fingerprintOf(b.scan()), originalB);

    dialog().setInt(GenGridSampleCmd::kSampling, 1);
    command.apply();
    // Cancel is called with a preview by 2 in place, so it has a sampling to take back; the edit
    // is then ended with 0, where OK ends it with 1.
    ASSERT_TRUE(command.cancel());
    EXPECT_EQ(fingerprintOf(a.scan()), originalA) << "cancel resets every scan";
    EXPECT_EQ(fingerprintOf(b.scan()), originalB);
    EXPECT_EQ(container().calls().back(), "endEdit 0");

    // The same command is started again without a new attach, so nothing of the cancelled run may
    // remain in it.
    ASSERT_TRUE(command.start());
    // Parameter 1 is changed after start, so finish must return it to 2. Parameter 0 got its 4
    // during the first run, before this start, so 4 is the value this run reads and puts back.
    a.setParameter(1, 9);
    dialog().setInt(GenGridSampleCmd::kSampling, 1);
    ASSERT_TRUE(command.ok());
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    command.finish();
    EXPECT_EQ(a.parameter(0), 4) << "read at this start";
    EXPECT_EQ(a.parameter(1), 2) << "set back";
    EXPECT_EQ(a.pointCount(), 16);
}

TEST_F(GridResampleCommands, OrderedSampleScriptSelectsTheEntryAndRecordsTheRatio) {
    attachModule();
    GenGridSampleCmd command;
    StandInScanObject& a = addScan(10, 10);
    attach(command, true);
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    // The list has ten entries, so a script may ask for ratios 1 to 10; these values lie just
    // below, just above and on the negative side.
    for (int refused : {0, 11, -1}) {
        args->put("ratio", refused);
        EXPECT_FALSE(command.runScript(args.get(), 0, 0)) << refused;
    }
    EXPECT_EQ(a.pointCount(), 100);
    args->put("ratio", 3);
    ASSERT_TRUE(command.runScript(args.get(), 0, 0));
    EXPECT_LT(a.pointCount(), 100);
    // The script's number is the ratio itself, not the list index: 3 selects index 2 and samples
    // by 3. Recording gives back the same 3, so a recorded script repeats the sampling.
    EXPECT_EQ(a.scan().processingRecord()->values().stepFactor, 3);
    IPtr<StandInScriptArgs> recorded(new StandInScriptArgs);
    ASSERT_TRUE(command.recordScript(recorded.get()));
    EXPECT_EQ(recorded->getInt(LumCString::borrowed("ratio")), 3);
}

// A ratio whose sampling would leave a scan without a point (fewer than
// n + 1 rows or columns, or no block of n + 1 with points along its sides)
// is refused with the scan's name, rows and columns, and nothing changes;
// a ratio that leaves points samples as before.
TEST_F(GridResampleCommands, OrderedSampleRefusesARatioThatLeavesAScanWithoutAPoint) {
    attachModule();
    struct Case {
        int rows, columns;
        std::vector<SyntheticScan::Rect> holes;
        int ratio;
        bool refused;
    };
    // A ratio n needs a block of n + 1 rows and columns. The cases sit on both sides of that
    // limit: 3 x 3 takes 2 but not 3, and 11 x 11 just takes 10. With the corners missing, 3 x 3
    // is large enough for 2 and is refused for its holes instead.
    const Case cases[] = {
        {1, 1, {}, 2, true},   {1, 60, {}, 2, true},        {60, 1, {}, 3, true},
        {2, 2, {}, 2, true},   {2, 60, {}, 2, true},        {60, 2, {}, 2, true},
        {3, 3, {}, 3, true},   {3, 3, kNoCorners, 2, true}, {3, 3, {}, 2, false},
        {3, 60, {}, 2, false}, {11, 11, {}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) + ", ratio " +
                     std::to_string(c.ratio));
        // Each case starts with no scan and no message, so its scan is called Part1 again and the
        // count of one message below belongs to this case alone.
        clearScans();
        services().simpleDlg().clear();
        StandInScanObject& scan = addScan(c.rows, c.columns, c.holes);
        const ScanFingerprint original = fingerprintOf(scan.scan());
        GenGridSampleCmd command;
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("ratio", c.ratio);
        // The script's return value is the refusal: false when no point would be left, true when
        // the sampling was made.
        EXPECT_EQ(command.runScript(args.get(), 0, 0), !c.refused);
        if (!c.refused) {
            EXPECT_GT(scan.pointCount(), 0);
            // An accepted ratio must really change the scan, so that a command that does nothing
            // cannot pass as one that samples.
            EXPECT_NE(fingerprintOf(scan.scan()), original);
            continue;
        }
        EXPECT_EQ(fingerprintOf(scan.scan()), original);
        EXPECT_EQ(scan.history().size(), 0) << "no sampling recorded";
        ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
        std::ostringstream expected;
        // One row or column is told in the singular.
        expected << "Ratio " << c.ratio << " keeps no point of Part1 (" << c.rows
                 << (c.rows == 1 ? " row and " : " rows and ") << c.columns
                 << (c.columns == 1 ? " column" : " columns")
                 << "): a point stays only where a block of " << c.ratio + 1 << " rows and "
                 << c.ratio + 1 << " columns has points along its sides; every point would go.";
        EXPECT_EQ(services().simpleDlg().messages()[0].text, expected.str());
    }
}

// In the dialog a refused ratio puts the previewed sampling back, is told
// once however often it is applied, and OK refuses it (the dialog stays
// open); cancel then resets every scan.
TEST_F(GridResampleCommands, OrderedSampleRefusedInThePreviewKeepsThePreviousSampling) {
    attachModule();
    StandInScanObject& a = addScan(9, 9);
    // With 3 rows this scan just allows ratio 2, which needs 3, and refuses 3, which needs 4. The
    // 9 x 9 scan allows both, so the test shows that one scan's refusal holds back the change on
    // the other too.
    StandInScanObject& b = addScan(3, 9);
    const ScanFingerprint originalA = fingerprintOf(a.scan());
    const ScanFingerprint originalB = fingerprintOf(b.scan());
    GenGridSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().setInt(GenGridSampleCmd::kSampling, 1);
    command.apply();
    ASSERT_EQ(command.factor(), 2);
    // These are the states after the sampling by 2. The refused ratio must bring back exactly
    // these, not the originals.
    const ScanFingerprint sampledA = fingerprintOf(a.scan());
    const ScanFingerprint sampledB = fingerprintOf(b.scan());

    dialog().setInt(GenGridSampleCmd::kSampling, 2);  // 3: too many for the 3 rows of b
    command.apply();
    // The second apply repeats the refused entry and must not add a second message.
    command.apply();
    EXPECT_EQ(command.factor(), 2);
    EXPECT_EQ(fingerprintOf(a.scan()), sampledA);
    EXPECT_EQ(fingerprintOf(b.scan()), sampledB);
    EXPECT_EQ(a.scan().processingRecord()->values().stepFactor, 2);
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    // rfind with position 0 can only match at the start of the text, so a result of 0 means that
    // the message begins with these words. The rest of the message is checked in full by the
    // script test.
    EXPECT_EQ(services().simpleDlg().messages()[0].text.rfind(
                  "Ratio 3 keeps no point of Part2 (3 rows and 9 columns)", 0),
              0u)
        << services().simpleDlg().messages()[0].text;
    // The list still shows the refused entry, so OK fails although a valid sampling by 2 is in
    // place, and the edit is not committed.
    EXPECT_FALSE(command.ok());
    EXPECT_NE(container().calls().back(), "endEdit 1");
    // Cancel goes back past the kept sampling by 2 to the scans as they were at start.
    ASSERT_TRUE(command.cancel());
    command.finish();
    EXPECT_EQ(fingerprintOf(a.scan()), originalA);
    EXPECT_EQ(fingerprintOf(b.scan()), originalB);
}

TEST_F(GridResampleCommands, ScanInfoShowsFourLines) {
    GenScanInfoCmd command;
    StandInScanObject& a = addScan(4, 4);
    // The values are written straight into the processing record and no sampling or smoothing is
    // run, so the text can only come from the record. Hole filling is not set here and shows as 0.
    a.scan().processingRecord()->values().stepFactor = 2;
    a.scan().processingRecord()->values().smoothingSize = 1;
    a.scan().processingRecord()->values().smoothingType = 3;
    attach(command);
    ASSERT_TRUE(command.execute());
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services().simpleDlg().messages()[0].text,
              "Name: Part1\n\nSampling: 2\nHole Filling: 0\nReduce Noise: 1 3\n");
}

TEST_F(GridResampleCommands, ResampleScanDialogAndStepOne) {
    attachModule();
    GenResamplePointGridCmd command;
    StandInScanObject& a = addScan(11, 13);
    const ScanFingerprint original = fingerprintOf(a.scan());
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().setDouble(GenResamplePointGridCmd::kStep, 1.0, 0);
    EXPECT_TRUE(command.ok()) << "a step of 1 has nothing to do: no failure";
    EXPECT_EQ(fingerprintOf(a.scan()), original) << "a step of 1 leaves the scan";
    EXPECT_TRUE(services().simpleDlg().messages().empty());
    // The earlier OK with a step of 1 left the command usable, so a second step is tried without
    // another start.
    dialog().setDouble(GenResamplePointGridCmd::kStep, 2.0, 0);
    ASSERT_TRUE(command.ok());
    // A step of 2 takes (11 - 1) / 2 + 1 = 6 rows and (13 - 1) / 2 + 1 = 7 columns, 42 points.
    EXPECT_EQ(a.pointCount(), 6 * 7) << "rows 1, 3, .., 11 and columns 1, 3, .., 13";
}

TEST_F(GridResampleCommands, ResampleScanRefusesAStepAtOrAboveTheRowOrColumnCount) {
    attachModule();
    StandInScanObject& a = addScan(11, 13);
    // One fingerprint serves all refused steps because none of them may change the scan. The
    // accepted step has to stay last in the list: it changes the scan, and the loop ends there.
    const ScanFingerprint original = fingerprintOf(a.scan());
    struct Case {
        double step;
        bool refused;
    };
    // The step must be below both counts. 11 equals the row count, 12.5 is below the 13 columns
    // but not the 11 rows, and 10.5 is below both.
    for (const Case& c : {Case{11, true}, Case{12.5, true}, Case{100, true}, Case{10.5, false}}) {
        SCOPED_TRACE(c.step);
        services().simpleDlg().clear();
        GenResamplePointGridCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().setDouble(GenResamplePointGridCmd::kStep, c.step, 0);
        EXPECT_EQ(command.ok(), !c.refused);
        if (!c.refused) {
            // One row fits because 10 / 10.5 is below 1, and two columns because 12 / 10.5 is
            // above 1.
            EXPECT_EQ(a.pointCount(), 2) << "the last row, at two columns";
            break;
        }
        EXPECT_EQ(fingerprintOf(a.scan()), original);
        ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
        std::ostringstream expected;
        // The stream writes 11 and 12.5 without trailing zeros; std::to_string would give
        // 11.000000 and the text would not match.
        expected << "Step " << c.step << " is not below the 11 rows and 13 columns of Part1.";
        EXPECT_EQ(services().simpleDlg().messages()[0].text, expected.str());
    }
}

// A step below the rows and columns whose every sample lacks a valid point
// among the cells around it would leave no point: refused before the scan
// changes. A step that keeps a sample resamples as before.
TEST_F(GridResampleCommands, ResampleScanRefusesAStepThatKeepsNoSample) {
    attachModule();
    struct Case {
        int rows, columns;
        std::vector<SyntheticScan::Rect> holes;
        double step;
        int kept;  // 0: refused
    };
    // The two refused cases have steps below 3, so they pass the size check and fail only for the
    // missing corners. On the full grid a step of 2 keeps 2 x 2 samples. On 2 x 2 points a step of
    // 1.5 has room for a single sample, since 1 / 1.5 is below 1.
    const Case cases[] = {
        {3, 3, kNoCorners, 2, 0},
        {3, 3, kNoCorners, 1.5, 0},
        {3, 3, {}, 2, 4},
        {2, 2, {}, 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) + ", step " +
                     std::to_string(c.step));
        clearScans();
        services().simpleDlg().clear();
        StandInScanObject& scan = addScan(c.rows, c.columns, c.holes);
        const ScanFingerprint original = fingerprintOf(scan.scan());
        GenResamplePointGridCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().setDouble(GenResamplePointGridCmd::kStep, c.step, 0);
        EXPECT_EQ(command.ok(), c.kept > 0);
        if (c.kept > 0) {
            EXPECT_EQ(scan.pointCount(), c.kept);
            continue;
        }
        EXPECT_EQ(fingerprintOf(scan.scan()), original);
        ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
        std::ostringstream expected;
        // The size is written out as 3 by 3 because both refused cases have it; a refused case of
        // another size needs the text built from c.rows and c.columns.
        expected << "Step " << c.step
                 << " keeps no point of Part1 (3 rows and 3 columns): a sample "
                 << "needs points in the cells around it, and no sample has them; every point "
                    "would go.";
        EXPECT_EQ(services().simpleDlg().messages()[0].text, expected.str());
    }
}

}  // namespace
