// Local Frame on a real point object with the module's local viewer: the
// frame placed at a typed or picked point, the neighbourhood selected and
// what OK and Cancel leave of it, the object's display hidden and shown
// again; the sizes handed to the viewer (through a recording viewer); and
// an object without points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_point_frame_info_cmd.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_shape_factory.h"
#include "host/points/stand_in_points.h"
#include "normal_points.h"
#include "tools/ipoint_local_viewer.h"

using namespace command_test;

namespace {

using PointFrameInfoCmd = GenPointFrameInfoCmd;

// A 30 x 30 grid of the plane z = 2, spacing 1, points 1 and 2 selected.
IPtr<StandInPoints> grid() {
    // Points are counted from 1, so point n lies at ((n - 1) % 30, (n - 1) / 30, 2) by integer
    // division: point 7 is at (6, 0, 2) and point 400 at (9, 13, 2).
    IPtr<StandInPoints> points(new StandInPoints);
    auto* positions = new FloatPArray(900);
    for (int i = 0; i < 900; ++i)
        positions->append(NaxVector(i % 30, i / 30, 2));
    points->setPositions(positions);
    // This selection is what Cancel has to bring back, so the test can tell a restored selection
    // from a cleared one.
    points->selectedBits()->set(1);
    points->selectedBits()->set(2);
    return points;
}

// A recording viewer: what the command asks of it.
class RecordingViewer : public virtual IPointLocalViewer {
public:
    // Answers to its own class name first and then to the interface name, which is the one the
    // command's service lookup needs.
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "RecordingViewer") ||
               matchInterfaceName(name, context, static_cast<IPointLocalViewer*>(this),
                                  IPointLocalViewer::kInterfaceName);
    }
    const char* className() const override { return "RecordingViewer"; }
    bool attachArray(RealPArray*) override { return false; }
    // Must answer true for the command to go on to start; attachArray refuses, since the command
    // hands over the whole point object.
    bool attach(INaxPoints*) override {
        log().push_back("attach");
        return true;
    }
    void start(int k) override { log().push_back("start " + std::to_string(k)); }
    double setValue(int v) override {
        log().push_back("setValue " + std::to_string(v));
        return 0.0;
    }
    void finish() override { log().push_back("finish"); }
    void cancel() override { log().push_back("cancel"); }
    // The frame is fixed, with unit axes here and the zero origin below. Neither call is logged,
    // so the list the sizes test expects stays free of them.
    void frameAxes(NaxVector& x, NaxVector& y, NaxVector& z) override {
        x = NaxVector(1, 0, 0);
        y = NaxVector(0, 1, 0);
        z = NaxVector(0, 0, 1);
    }
    void origin(NaxVector& o) override { o = NaxVector(); }

    // One list shared by all recorders, as the test never holds the viewer that create makes. It
    // outlives each viewer and each test, so a test has to clear it before use.
    static std::vector<std::string>& log() {
        static std::vector<std::string> calls;
        return calls;
    }
    // The pointer is cast to the interface before it goes into the void pointer: the base is
    // virtual, so its address can differ from the object's, and a void pointer can't be adjusted
    // later.
    static INaxUnknown* create(void** iface) {
        auto* viewer = new RecordingViewer;
        *iface = static_cast<IPointLocalViewer*>(viewer);
        return static_cast<IPointLocalViewer*>(viewer);
    }
};

class LocalFrameTest : public NormalCommandTest {
protected:
    // The matrix node the command placed last under the object's node.
    StandInMatrixNode* frameNode() {
        // Children of other kinds are skipped and each matrix node replaces the one before, so the
        // last one wins; the result is null when there is none.
        RecordingSceneNode* node = dynamic_cast<RecordingSceneNode*>(container().node);
        StandInMatrixNode* last = nullptr;
        for (const auto& child : node->children())
            if (auto* m = dynamic_cast<StandInMatrixNode*>(child.get())) last = m;
        return last;
    }
    NaxVector position(StandInPoints& points, int i) {
        NaxVector p;
        points.positions()->get(i, p);
        return p;
    }
};

// Runs the same steps twice, once ended by OK and once by Cancel, on a fresh grid each time, so
// that only the ending can explain a different selection.
TEST_F(LocalFrameTest, TheFrameSitsAtTheTypedOrPickedPointOnItsNeighbourhood) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "OK" : "Cancel");
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = add(grid());
        PointFrameInfoCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        EXPECT_EQ(logLines("node object setVisible"),
                  (std::vector<std::string>{"node object setVisible 0"}));
        // The three lengths after 1.16 are 0.4, 0.03 and 0.1 times it.
        EXPECT_EQ(logLines("shapes"),
                  (std::vector<std::string>{"shapes createFrame 0 1.16 0.464 0.0348 0.116 1"}));
        // The highest index is the point count itself, as the numbering starts at 1.
        EXPECT_EQ(dialog().control(PointFrameInfoCmd::kIndex).max, 900.0);
        StandInMatrixNode* frame = frameNode();
        ASSERT_NE(frame, nullptr);

        // Apply before any point: the size only.
        clearLogs();
        // Choosing a size must not place the frame while no point is set: its matrix stays the
        // identity and no settings notice goes out.
        dialog().chooseItem(PointFrameInfoCmd::kSize, 2);
        EXPECT_TRUE(frame->matrix().isIdentity());
        EXPECT_TRUE(logLines("settings").empty()) << "nothing shown";

        dialog().enterInt(PointFrameInfoCmd::kIndex, 7);
        EXPECT_EQ(dialog().control(PointFrameInfoCmd::kIndex).integer, 7);
        EXPECT_EQ(frame->matrix().translationPart(), position(points, 7));
        EXPECT_TRUE(frame->visible());
        // The plane's normal may come out as +z or -z, so only the size of the z component is
        // compared.
        EXPECT_NEAR(std::fabs(frame->matrix().column(0).z), 1.0, 1e-9) << "x along the normal";
        EXPECT_TRUE(points.selectedBits()->isSet(7));
        // More than 20 can't come from points 1, 2 and 7 alone, so neighbours must have been
        // selected too.
        EXPECT_GT(points.selectedCount(), 20) << "the neighbourhood is shown";
        EXPECT_EQ(logLines("settings"),
                  (std::vector<std::string>{"settings notice 0 Document/ModelInfo"}));

        // A pick replaces the index.
        services().pointPicks().nearHits.push_back(400);
        // The one recorded hit is used up by the first click, which leaves the second click with
        // nothing to pick.
        TestEvent click(0);
        command.onMouseUp(&click);
        EXPECT_EQ(command.index(), 400);
        EXPECT_EQ(dialog().control(PointFrameInfoCmd::kIndex).integer, 400);
        EXPECT_EQ(frame->matrix().translationPart(), position(points, 400));
        // Counted after the pick, so that OK is measured against the neighbourhood of point 400
        // and not that of point 7.
        const int shown = points.selectedCount();
        command.onMouseUp(&click);  // no hit recorded: nothing changes
        EXPECT_EQ(command.index(), 400);

        if (keep)
            ASSERT_TRUE(command.ok());
        else
            ASSERT_TRUE(command.cancel());
        command.finish();
        if (keep) {
            EXPECT_EQ(points.selectedCount(), shown);
            EXPECT_TRUE(points.selectedBits()->isSet(400));
        } else {
            // Back to the two points grid() selected; the neighbourhoods of 7 and 400 are both
            // gone.
            EXPECT_EQ(points.selectedCount(), 2);
            EXPECT_TRUE(points.selectedBits()->isSet(1) && points.selectedBits()->isSet(2));
        }
        EXPECT_EQ(logLines("node object setVisible").back(), "node object setVisible 1")
            << "the object is shown again";
    }
}

// Uses the plain fixture and attaches no module, so the viewer the command finds is the recorder
// registered in the test.
class LocalFrameSizes : public CommandTest {};

TEST_F(LocalFrameSizes, SizesGoToTheViewerAsScalesOneToThree) {
    // Has to come before start, which is when the command attaches its viewer.
    host().addServiceFactory(IPointLocalViewer::kInterfaceName, &RecordingViewer::create);
    RecordingViewer::log().clear();
    IPtr<StandInPoints> points = grid();
    addObject(points.get());
    PointFrameInfoCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().chooseItem(PointFrameInfoCmd::kSize, 2);  // Large
    dialog().chooseItem(PointFrameInfoCmd::kSize, 0);  // Small
    dialog().chooseItem(PointFrameInfoCmd::kSize, 1);  // Medium
    // Item n arrives as scale n + 1. The first "start 1" comes from the command's own start, then
    // items 2, 0 and 1 give 3, 1 and 2; the viewer is attached only once.
    EXPECT_EQ(RecordingViewer::log(),
              (std::vector<std::string>{"attach", "start 1", "start 3", "start 1", "start 2"}));
    ASSERT_TRUE(command.cancel());
    // Read before command.finish(), so it is the command's cancel that ends the viewer, through
    // the viewer's finish and not its cancel.
    EXPECT_EQ(RecordingViewer::log().back(), "finish") << "cancel restores";
    command.finish();
    host().removeService(IPointLocalViewer::kInterfaceName);
}

TEST_F(LocalFrameTest, WithoutPointsTheCommandDoesNotStart) {
    // The cast gives the null a type, which picks the constructor for point objects.
    IPtr<StandInDocObject> bare(new StandInDocObject("bare", static_cast<StandInPoints*>(nullptr)));
    container().objects.push_back(bare.get());
    container().current = bare.get();
    PointFrameInfoCmd command;
    // The null state shows that the answer does not depend on the command state.
    EXPECT_TRUE(command.isEnabled(nullptr)) << "enabled for every selection";
    attach(command);
    EXPECT_FALSE(command.start());
    EXPECT_TRUE(logLines("node").empty()) << "nothing hidden";
    // After a refused start, OK and Cancel still answer true and finish can be called, though no
    // frame was ever made.
    EXPECT_TRUE(command.ok());
    EXPECT_TRUE(command.cancel());
    command.finish();
}

}  // namespace
