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

    StandInScanObject& addScan(int rows, int columns) {
        SyntheticScan s;
        s.rows = rows;
        s.columns = columns;
        s.fromCentre = false;
        s.step = 1;
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
        IPtr<StandInDocObject> doc(
            new StandInDocObject("Part" + std::to_string(objects_.size() + 1), object.get()));
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        if (!container().current) container().current = doc.get();
        return *object;
    }

    std::vector<IPtr<StandInDocObject>> objects_;
};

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
    const std::vector<std::u16string>& items = dialog().control(GenGridSampleCmd::kSampling).items;
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front(), u"1 /   1");
    EXPECT_EQ(items[3], u"1 /  16");
    EXPECT_EQ(items.back(), u"1 / 100");

    ASSERT_TRUE(command.start());
    a.setParameter(0, 4);  // changed while the command runs
    dialog().setInt(GenGridSampleCmd::kSampling, 1);
    command.apply();
    EXPECT_EQ(a.pointCount(), 25);
    EXPECT_EQ(command.factor(), 2);
    command.apply();
    EXPECT_EQ(a.history().size(), 1) << "the same entry twice samples once";
    dialog().setInt(GenGridSampleCmd::kSampling, 2);
    command.apply();
    EXPECT_EQ(a.history().size(), 1) << "the previous sampling was taken back";
    EXPECT_EQ(a.scan().processingRecord()->values().stepFactor, 3);
    dialog().setInt(GenGridSampleCmd::kSampling, 0);
    command.apply();
    EXPECT_EQ(fingerprintOf(a.scan()), originalA) << "1 /   1 resets";
    EXPECT_EQ(fingerprintOf(b.scan()), originalB);

    dialog().setInt(GenGridSampleCmd::kSampling, 1);
    command.apply();
    ASSERT_TRUE(command.cancel());
    EXPECT_EQ(fingerprintOf(a.scan()), originalA) << "cancel resets every scan";
    EXPECT_EQ(fingerprintOf(b.scan()), originalB);
    EXPECT_EQ(container().calls().back(), "endEdit 0");

    ASSERT_TRUE(command.start());
    a.setParameter(1, 9);
    dialog().setInt(GenGridSampleCmd::kSampling, 1);
    ASSERT_TRUE(command.ok());
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    command.finish();
    EXPECT_EQ(a.parameter(0), 4) << "read at this start";
    EXPECT_EQ(a.parameter(1), 2) << "set back";
    EXPECT_EQ(a.pointCount(), 25);
}

TEST_F(GridResampleCommands, OrderedSampleScriptSelectsTheEntryAndRecordsTheRatio) {
    attachModule();
    GenGridSampleCmd command;
    StandInScanObject& a = addScan(10, 10);
    attach(command, true);
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    for (int refused : {0, 11, -1}) {
        args->put("ratio", refused);
        EXPECT_FALSE(command.runScript(args.get(), 0, 0)) << refused;
    }
    EXPECT_EQ(a.pointCount(), 100);
    args->put("ratio", 3);
    ASSERT_TRUE(command.runScript(args.get(), 0, 0));
    EXPECT_LT(a.pointCount(), 100);
    EXPECT_EQ(a.scan().processingRecord()->values().stepFactor, 3);
    IPtr<StandInScriptArgs> recorded(new StandInScriptArgs);
    ASSERT_TRUE(command.recordScript(recorded.get()));
    EXPECT_EQ(recorded->getInt(LumCString::borrowed("ratio")), 3);
}

TEST_F(GridResampleCommands, ScanInfoShowsFourLines) {
    GenScanInfoCmd command;
    StandInScanObject& a = addScan(4, 4);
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
    dialog().setDouble(GenResamplePointGridCmd::kStep, 2.0, 0);
    ASSERT_TRUE(command.ok());
    EXPECT_EQ(a.pointCount(), 6 * 7) << "rows 1, 3, .., 11 and columns 1, 3, .., 13";
}

TEST_F(GridResampleCommands, ResampleScanRefusesAStepAtOrAboveTheRowOrColumnCount) {
    attachModule();
    StandInScanObject& a = addScan(11, 13);
    const ScanFingerprint original = fingerprintOf(a.scan());
    struct Case {
        double step;
        bool refused;
    };
    for (const Case& c : {Case{11, true}, Case{12.5, true}, Case{100, true}, Case{10.5, false}}) {
        SCOPED_TRACE(c.step);
        services().simpleDlg().clear();
        GenResamplePointGridCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().setDouble(GenResamplePointGridCmd::kStep, c.step, 0);
        EXPECT_EQ(command.ok(), !c.refused);
        if (!c.refused) {
            EXPECT_EQ(a.pointCount(), 2) << "the last row, at two columns";
            break;
        }
        EXPECT_EQ(fingerprintOf(a.scan()), original);
        ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
        std::ostringstream expected;
        expected << "Step " << c.step << " is not below the 11 rows and 13 columns of Part1.";
        EXPECT_EQ(services().simpleDlg().messages()[0].text, expected.str());
    }
}

}  // namespace
