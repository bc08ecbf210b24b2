// Display Scan Line on a point object with scan lines: the scan field's
// range follows the scan count, Half selects the first floor(n / 2) points
// of a line, both boxes off clear mask and selection, a pick reports the
// point's record and moves the fields; no scan lines: the message and a
// start that answers false.

#include <gtest/gtest.h>

#include "command_harness.h"
#include "commands/gen_scan_line_info_cmd.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"
#include "runtime/bit_vector.h"
#include "support/point_fingerprint.h"

using namespace command_test;

namespace {

using ScanLineInfoCmd = GenScanLineInfoCmd;

// Points 1..n, point i in scan 1 + (i - 1) / 100 % 12, line (i - 1) / 25 % 4
// + 1, position (i - 1) % 25 + 1; the first line of scan 1 has only 7
// points when `shortLine` (its others go to line 9).
IPtr<StandInPoints> infoLineScan(int n, bool shortLine) {
    IPtr<StandInPoints> points(new StandInPoints);
    auto* positions = new FloatPArray(n);
    IPtr<NaxScanLineArray> lines(new NaxScanLineArray(n));
    for (int i = 1; i <= n; ++i) {
        positions->append(NaxVector(i, 0, 0));
        const int scan = 1 + (i - 1) / 100 % 12, position = (i - 1) % 25 + 1;
        int line = (i - 1) / 25 % 4 + 1;
        if (shortLine && scan == 1 && line == 1 && position > 7) line = 9;
        lines->setPoint(i, scan, line, position);
    }
    points->setPositions(positions);
    points->setScanLines(lines.get());
    return points;
}

class ScanLineInfoTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
    }
};

TEST_F(ScanLineInfoTest, ShowsOneScanSelectsALineOrItsHalfAndReportsAPick) {
    IPtr<StandInPoints> points = infoLineScan(1200, true);
    addObject(points.get());
    ScanLineInfoCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(dialog().control(ScanLineInfoCmd::kScan).max, 12);  // 12 scans
    EXPECT_EQ(dialog().control(ScanLineInfoCmd::kLine).max, 1000);
    // Scan 1, line 1: its 7 points selected; every other scan hidden.
    EXPECT_EQ(points->selectedCount(), 7);
    EXPECT_EQ(points->excludedBits()->getNumSet(), 1100);
    dialog().control(ScanLineInfoCmd::kHalfLine).on = true;
    command.apply();
    EXPECT_EQ(bitMembers(points->selectedBits()), (std::vector<int>{1, 2, 3}));
    dialog().control(ScanLineInfoCmd::kShowScan).on = false;
    dialog().control(ScanLineInfoCmd::kShowLine).on = false;
    command.apply();
    EXPECT_EQ(points->selectedCount(), 0);
    EXPECT_EQ(points->excludedBits()->getNumSet(), 0);

    // Point 1000 recorded as scan 2, line 4, position 25.
    points->scanLines()->setPoint(1000, 2, 4, 25);
    services().pick().queueHit(NaxVector(1000, 0, 0), 1000);
    TestEvent click(1);
    command.onMouseUp(&click);
    ASSERT_FALSE(services().simpleDlg().messages().empty());
    EXPECT_EQ(services().simpleDlg().messages().back().text, "1000: 2/4/25");
    EXPECT_EQ(dialog().control(ScanLineInfoCmd::kScan).integer, 2);
    EXPECT_EQ(dialog().control(ScanLineInfoCmd::kLine).integer, 4);
}

TEST_F(ScanLineInfoTest, WithoutScanLinesStartSaysSoAndAnswersFalse) {
    IPtr<INaxPoints> points = makePoints(50);
    addObject(points.get());
    ScanLineInfoCmd command;
    attach(command);
    EXPECT_FALSE(command.start());
    ASSERT_EQ(services().simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services().simpleDlg().messages()[0].text, "No scanline information available");
}

}  // namespace
