// Evaluate Point Grids on stand-in scans: its dialog and the lighting
// toggle, the level field greyed with "Quantize" off and ignored, each
// Execute evaluating again, the display style of every object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_evaluate_point_grid_cmd.h"
#include "data/grid/nax_grid_attribute_discretize.h"
#include "data/grid/nax_grid_boundary_distance.h"
#include "host/document/stand_in_command_state.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"

using namespace command_test;

namespace {

// Fixture for scans that sit in the container as document objects. Calls on those objects go into
// the shared host log, so a test can check their order across several scans.
class EvaluatePointGridCommand : public CommandTest {
protected:
    // The document objects go before the base class takes the harness down.
    void TearDown() override {
        objects_.clear();
        CommandTest::TearDown();
    }

    // Adds a scan of 20 x 30 = 600 points, uncoloured at first. The services are registered before
    // the scan is built. Equal settings give equal scans, which lets a test hold a second scan
    // against values computed from the first.
    StandInScanObject& addScan() {
        addGridServices(host());
        addPointArrayServices(host());
        SyntheticScan s;
        s.rows = 20;
        s.columns = 30;
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
        // Documents are named by their order, "1", "2", and these names appear in the log lines
        // the tests expect.
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(objects_.size() + 1), object.get()));
        doc->copyCallsInto(&hostLog());
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        // The first scan added stays the current object; later ones just join the list.
        if (!container().current) container().current = doc.get();
        return *object;
    }

    // Reads the red channel of point `i`, counted from 1, as its grey. The -1 start value shows up
    // as a mismatch if no colour is written.
    static float grey(StandInScanObject& scan, int i) {
        float rgb[3] = {-1, -1, -1};
        scan.points()->getColorFloats(i, rgb);
        return rgb[0];
    }

    // Holds the references; the container is given plain pointers.
    std::vector<IPtr<StandInDocObject>> objects_;
};

TEST_F(EvaluatePointGridCommand, QuantizeGreysTheLevelAndEachExecuteEvaluatesAgain) {
    attachModule();
    StandInScanObject& first = addScan();
    StandInScanObject& second = addScan();
    GenEvaluatePointGridCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    const StandInDialog::Control& level = dialog().control(GenEvaluatePointGridCmd::kLevel);
    EXPECT_EQ(level.integer, 10);
    EXPECT_EQ(level.min, 1);
    EXPECT_EQ(level.max, 100);
    EXPECT_TRUE(level.enabled);
    for (int id : {GenEvaluatePointGridCmd::kUseBoundary, GenEvaluatePointGridCmd::kUseNormal,
                   GenEvaluatePointGridCmd::kQuantize})
        EXPECT_TRUE(dialog().getBool(id)) << id;

    // Boundary only, quantised to quarters; both scans, each press again.
    dialog().setBool(GenEvaluatePointGridCmd::kUseNormal, false);
    // Level 4 means steps of 1/4, the 0.25 passed to roundToStep below.
    dialog().setInt(GenEvaluatePointGridCmd::kLevel, 4);
    command.apply();
    command.apply();
    // Distances computed independently of the command serve as the reference. They come from the
    // first scan and hold for the second too, as both are generated alike.
    NaxGridBoundaryDistance distance(&first.scan());
    ASSERT_TRUE(distance.compute());
    for (StandInScanObject* scan : {&first, &second})
        for (int i = 1; i <= 600; ++i)
            ASSERT_NEAR(grey(*scan, i),
                        NaxGridAttributeDiscretize::roundToStep(distance.value(i), 0.25f), 0.003)
                << i;
    // Two presses over two scans give four lines, in object order within a press. A press that
    // skipped the work because nothing had changed would leave two.
    EXPECT_EQ(logLines("object "),
              (std::vector<std::string>{"object 1 setDisplayStyle PrimViewPointColors 1 1",
                                        "object 2 setDisplayStyle PrimViewPointColors 1 1",
                                        "object 1 setDisplayStyle PrimViewPointColors 1 1",
                                        "object 2 setDisplayStyle PrimViewPointColors 1 1"}));

    // Quantize off: the field greyed, its 4 ignored: the raw distances.
    dialog().toggle(GenEvaluatePointGridCmd::kQuantize, false);
    EXPECT_FALSE(dialog().control(GenEvaluatePointGridCmd::kLevel).enabled);
    command.apply();
    // Compared exactly this time: without quantizing, the stored grey is the distance itself.
    for (int i = 1; i <= 600; ++i)
        ASSERT_EQ(grey(first, i), distance.value(i)) << i;
    EXPECT_TRUE(command.ok());
    command.finish();
}

TEST_F(EvaluatePointGridCommand, TheScansBeforeTheFirstExecuteAreOneUndoStep) {
    attachModule();
    StandInScanObject& first = addScan();
    StandInScanObject& second = addScan();
    const ScanFingerprint before = fingerprintOf(first.scan());
    ASSERT_FALSE(first.points()->hasColors());
    // History is switched on before the first command starts, so that the edits below can be
    // undone.
    for (StandInScanObject* scan : {&first, &second})
        scan->setHistoryEnabled(true);
    struct Case {
        int presses;
        bool ok;
        const char* endEdit;
    };
    // Without a press nothing changed: OK answers true and the step is
    // dropped; after a press the colouring stays on OK and on cancel, and
    // so does the step.
    for (const Case& c :
         {Case{0, true, "endEdit 0"}, Case{2, true, "endEdit 1"}, Case{1, false, "endEdit 1"}}) {
        // The cases share the same two scans, so a case relies on the one before having put them
        // back through undo.
        SCOPED_TRACE(testing::Message() << c.presses << (c.ok ? " ok" : " cancel"));
        GenEvaluatePointGridCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        for (int k = 0; k < c.presses; ++k)
            command.apply();
        EXPECT_TRUE(c.ok ? command.ok() : command.cancel());
        command.finish();
        // The last call tells whether the edit was kept (1) or dropped (0).
        EXPECT_EQ(container().calls().back(), c.endEdit);
        for (StandInScanObject* scan : {&first, &second}) {
            // Two presses still count as one step, because the edit spans the whole command and
            // not a single Execute.
            ASSERT_EQ(scan->history().undoCount(), c.presses > 0 ? 1 : 0);
            if (c.presses == 0) continue;
            EXPECT_TRUE(scan->points()->hasColors());
            ASSERT_TRUE(scan->undo());
        }
        // The undo has to restore the scan completely, colours included, or the next case would
        // not start from an uncoloured scan.
        EXPECT_EQ(fingerprintOf(first.scan()), before)
            << fingerprintDifference(fingerprintOf(first.scan()), before);
        EXPECT_FALSE(first.points()->hasColors());
    }
}

TEST_F(EvaluatePointGridCommand, EnabledOnScansOnly) {
    GenEvaluatePointGridCmd command;
    IPtr<StandInCommandState> state(new StandInCommandState);
    state->setActive("Scan", 1);
    EXPECT_TRUE(command.isEnabled(state.get()));
    state->setActive("Point", 1);
    EXPECT_FALSE(command.isEnabled(state.get()));
    // Back to the state that was accepted, so the refusal that follows can come from the empty
    // flag alone.
    state->setActive("Scan", 1);
    state->setFlag("allObjectsEmpty", true);
    EXPECT_FALSE(command.isEnabled(state.get()));
}

}  // namespace
