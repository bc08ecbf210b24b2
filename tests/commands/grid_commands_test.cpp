// Filter Points and the grid edit commands on stand-in scans: the script
// form with its signed thresholds and refusals, the skipped first apply,
// the small flags, the remembered settings, cancel and the host's undo.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_filter_point_grid_cmd.h"
#include "commands/gen_grid_edit_cmds.h"
#include "frame/query_context.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_script_args.h"
#include "host/document/stand_in_shape_factory.h"
#include "host/grid/stand_in_scan_object.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"
#include "tools/ipoint_grid_angle_filter.h"

using namespace command_test;

namespace {

// The edge length is stored divided by h, half the diagonal of the bounding box, so it carries
// over to scans of another size: a stored 0.01 appears in the field as 0.01 * h. A negative value
// means the criterion is off.
constexpr const char kEdgeKey[] = "Advanced/Filter By Angle/Edge Length to BBox Ratio";

// A scan object whose point count can be set (to stand for a big scan).
class CountedScan : public StandInScanObject {
public:
    explicit CountedScan(StandInScan* scan) : StandInScanObject(scan) {}
    // Any count from 0 up replaces the real one; the default of -1 passes the call on to the scan.
    int pointCount() override { return count >= 0 ? count : StandInScanObject::pointCount(); }
    bool hidesDirection() override { return hides; }
    int count = -1;
    bool hides = false;
};

// An angle filter that logs how it is attached and committed.
class LoggingFilter : public virtual IPointGridAngleFilter {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IPointGridAngleFilter*>(this),
                                  IPointGridAngleFilter::kInterfaceName);
    }
    const char* className() const override { return "LoggingFilter"; }
    bool attach(INaxUnknown*, int option, bool small) override {
        // std::to_string turns a bool into 0 or 1, so attaching with option 0 and the small flag
        // set logs "filter attach 0 1".
        hostLog().add("filter attach " + std::to_string(option) + " " + std::to_string(small));
        return true;
    }
    void setAngle(double angle, bool holes) override {
        hostLog().add("filter angle " + std::to_string(angle) + " " + std::to_string(holes));
    }
    void setMaxEdgeRatio(double r) override { hostLog().add("filter ratio " + std::to_string(r)); }
    void setMaxEdgeLength(double l) override {
        hostLog().add("filter length " + std::to_string(l));
    }
    bool run(bool notify) override {
        hostLog().add("filter run " + std::to_string(notify));
        return true;
    }
    void commitFilter(bool hand, int small) override {
        hostLog().add("filter commit " + std::to_string(hand) + " " + std::to_string(small));
    }
    void restoreMask() override { hostLog().add("filter restore"); }
    // Points into the filter itself, so the result is valid only as long as the filter lives.
    const NaxVector* viewDirection() override { return &direction_; }
    static INaxUnknown* create(void** iface) {
        auto* filter = new LoggingFilter;
        *iface = static_cast<IPointGridAngleFilter*>(filter);
        return filter;
    }

private:
    NaxVector direction_;
};

// Sets up scans as document objects and runs Filter Points in its script form. A test calls
// addScan before it starts a command, and objects_ keeps the document objects alive until
// TearDown.
class GridCommands : public CommandTest {
protected:
    void TearDown() override {
        // The fixture's references are dropped before the harness is taken down.
        objects_.clear();
        CommandTest::TearDown();
    }

    // A scan of the settings as a document object of the container.
    CountedScan& addScan(const SyntheticScan& settings) {
        IPtr<StandInScan> scan = makeStandInScan(generateScan(settings));
        IPtr<CountedScan> object(new CountedScan(scan.get()));
        // Ids count up from "1" by the size of objects_, not of the container, so they stay
        // distinct even when a test empties the container between scans.
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(objects_.size() + 1), object.get()));
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        // Only the first scan becomes the current object. A test that wants a new one must set
        // current to null before adding it.
        if (!container().current) container().current = doc.get();
        return *object;
    }

    // A 20 x 30 plane seen from the origin with three flying pixels.
    static SyntheticScan plane() {
        // 20 rows of 30 columns give the 600 points that the later counts start from.
        SyntheticScan s;
        s.rows = 20;
        s.columns = 30;
        s.flyingPixels = 3;
        s.colours = true;
        return s;
    }

    // Runs Filter Points' script form with the given values.
    bool runFilter(GenFilterPointGridCmd& command, double angle, double ratio, double edge,
                   bool holes = false) {
        // Each threshold carries its switch in its sign: a positive value turns the criterion on,
        // a negative one turns it off but keeps its size for the field. An angle of -1 therefore
        // means off, with 1 shown.
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("angle", angle);
        args->put("avoid_holes", holes);
        args->put("display_direction", false);
        args->put("ratio", ratio);
        args->put("edgeLength", edge);
        return command.runScript(args.get(), 0, 0);
    }

    double setting(const char* key) { return services().settings().getDouble(key, nullptr); }

    std::vector<IPtr<StandInDocObject>> objects_;
};

TEST_F(GridCommands, FilterScriptSignedValuesFilterAndAreRemembered) {
    attachModule();
    CountedScan& scan = addScan(plane());
    // Taken before the filter runs, so that the undo at the end can be compared with the untouched
    // scan.
    const ScanFingerprint before = fingerprintOf(scan.scan());
    GenFilterPointGridCmd command;
    ASSERT_TRUE(runFilter(command, -1, 2.5, 0.1));
    // angle -1: off, its field showing 1; ratio on at 2.5.
    EXPECT_FALSE(dialog().getBool(GenFilterPointGridCmd::kAngleCheck));
    EXPECT_EQ(dialog().control(GenFilterPointGridCmd::kAngle).number, 1.0);
    EXPECT_TRUE(dialog().getBool(GenFilterPointGridCmd::kRatioCheck));
    EXPECT_EQ(dialog().control(GenFilterPointGridCmd::kRatio).number, 2.5);
    EXPECT_FALSE(dialog().control(GenFilterPointGridCmd::kAngle).enabled);
    // Each flying pixel and the three points whose quads reach it.
    EXPECT_EQ(scan.pointCount(), 600 - 12);
    // The settings keep the sign too, so one number remembers both the value and that it was off.
    EXPECT_EQ(setting("Advanced/Filter By Angle/Angle"), -1.0);
    EXPECT_EQ(setting("Advanced/Filter By Angle/Ratio"), 2.5);
    double box[6];
    // A second scan from the same settings still has all its points, so h below is measured on the
    // full box and not on what the filter left.
    IPtr<StandInScan> fresh = makeStandInScan(generateScan(plane()));
    fresh->bounds(box);
    // The box holds the three minimum coordinates first and then the three maximum ones; h is half
    // the distance between these corners.
    const double h = 0.5 * std::sqrt(std::pow(box[3] - box[0], 2) + std::pow(box[4] - box[1], 2) +
                                     std::pow(box[5] - box[2], 2));
    EXPECT_DOUBLE_EQ(setting(kEdgeKey), 0.1 / h);
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    // The host's undo takes the step the filter recorded at attach.
    ASSERT_EQ(scan.history().size(), 1);
    ASSERT_TRUE(scan.undo());
    EXPECT_EQ(fingerprintOf(scan.scan()), before)
        << fingerprintDifference(fingerprintOf(scan.scan()), before);
}

// The script form must refuse what the dialog's ranges would not allow, and leave the scan as it
// was. A negative sign does not excuse a bad size: minus infinity is refused although it would
// mean off.
TEST_F(GridCommands, FilterRefusesValuesTheDialogCouldNotHold) {
    attachModule();
    CountedScan& scan = addScan(plane());
    const ScanFingerprint before = fingerprintOf(scan.scan());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double angle, ratio, edge;
    };
    // Each row puts one unacceptable value next to -1, the off form, for the other two. The edge
    // length is tried both far too large and far too small.
    const Case cases[] = {{95, -1, -1},  {-1, 0.05, -1},     {-1, -1, 1e6},      {-1, -1, 1e-9},
                          {nan, -1, -1}, {-1, -1, INFINITY}, {-INFINITY, -1, -1}};
    for (const Case& c : cases) {
        // A new command for each row, so no state passes from one refusal to the next.
        GenFilterPointGridCmd command;
        EXPECT_FALSE(runFilter(command, c.angle, c.ratio, c.edge))
            << c.angle << " " << c.ratio << " " << c.edge;
        EXPECT_EQ(fingerprintOf(scan.scan()), before);
        EXPECT_EQ(logLines("filter run"), std::vector<std::string>{});
    }
}

TEST_F(GridCommands, FilterApplySkipsValuesAlreadyAppliedAndCancelRestores) {
    attachModule();
    CountedScan& scan = addScan(plane());
    const ScanFingerprint before = fingerprintOf(scan.scan());
    // Has to be stored before start, which reads the settings to fill the dialog.
    services().settings().setDouble(0, kEdgeKey, 0.01);
    GenFilterPointGridCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    const double h = command.maxHalfDiagonal();
    ASSERT_GT(h, 0);
    const StandInDialog::Control& edge = dialog().control(GenFilterPointGridCmd::kEdgeLength);
    // The stored ratio turns back into a length for this scan, and the range follows the scan's
    // size as well, from a thousandth of h up to h.
    EXPECT_DOUBLE_EQ(edge.number, 0.01 * h);
    EXPECT_DOUBLE_EQ(edge.min, 0.001 * h);
    EXPECT_DOUBLE_EQ(edge.max, h);

    // The values of an empty setting: avoid holes off, every criterion off
    // with -1: the first apply is skipped.
    for (int id : {GenFilterPointGridCmd::kAngleCheck, GenFilterPointGridCmd::kRatioCheck,
                   GenFilterPointGridCmd::kEdgeLengthCheck, GenFilterPointGridCmd::kAvoidHoles})
        dialog().setBool(id, false);
    // With the checks off, a 1 in each field reads as -1, which is exactly what the command takes
    // as already applied before its first run.
    for (int id : {GenFilterPointGridCmd::kAngle, GenFilterPointGridCmd::kRatio,
                   GenFilterPointGridCmd::kEdgeLength})
        dialog().setDouble(id, 1, 0);
    // Drops the notices from start, so any that appear later come from a filter run.
    scan.clearNotices();
    command.apply();
    EXPECT_TRUE(scan.notices().empty());
    command.refresh();
    // Avoid Holes can be used only while some criterion is on; it becomes available again below,
    // once the edge length is checked.
    EXPECT_FALSE(dialog().control(GenFilterPointGridCmd::kAvoidHoles).enabled);
    // Off with 75 in the field reads -75: the filters run.
    dialog().setDouble(GenFilterPointGridCmd::kAngle, 75, 0);
    // The command compares the signed numbers, not just on and off, so going from -1 to -75 counts
    // as a change although the angle stays unchecked.
    command.apply();
    EXPECT_FALSE(scan.notices().empty());
    dialog().toggle(GenFilterPointGridCmd::kEdgeLengthCheck, true);
    EXPECT_TRUE(dialog().control(GenFilterPointGridCmd::kEdgeLength).enabled);
    EXPECT_TRUE(dialog().control(GenFilterPointGridCmd::kAvoidHoles).enabled);
    dialog().setDouble(GenFilterPointGridCmd::kEdgeLength, 0.1, 0);
    command.apply();
    EXPECT_LT(scan.scan().validPoints()->getNumSet(), 600);
    // Cancel brings back the points that the last apply removed, and finish then ends the command
    // without saving the values tried.
    ASSERT_TRUE(command.cancel());
    command.finish();
    EXPECT_EQ(fingerprintOf(scan.scan()), before);
    EXPECT_EQ(setting(kEdgeKey), 0.01) << "cancel saves nothing";
}

// A missing setting must not be read as 0, since 0 is not negative and would turn the criterion
// on. The test first runs with nothing stored, then with a single key changed.
TEST_F(GridCommands, FilterFirstUseStartsFromTheDialogsOwnValues) {
    attachModule();
    CountedScan& scan = addScan(plane());
    GenFilterPointGridCmd command;
    attach(command);
    // Nothing stored: the fields keep their built values and the criteria
    // stay off, not on at 0.
    ASSERT_TRUE(command.start());
    const double h = command.maxHalfDiagonal();
    ASSERT_GT(h, 0);
    EXPECT_EQ(dialog().control(GenFilterPointGridCmd::kAngle).number, 75.0);
    EXPECT_EQ(dialog().control(GenFilterPointGridCmd::kRatio).number, 10.0);
    EXPECT_DOUBLE_EQ(dialog().control(GenFilterPointGridCmd::kEdgeLength).number, 0.001 * h)
        << "the built value, within the range start gives the field";
    for (int id : {GenFilterPointGridCmd::kAngleCheck, GenFilterPointGridCmd::kRatioCheck,
                   GenFilterPointGridCmd::kEdgeLengthCheck})
        EXPECT_FALSE(dialog().getBool(id)) << id;
    EXPECT_TRUE(dialog().getBool(GenFilterPointGridCmd::kAvoidHoles));
    command.apply();
    EXPECT_EQ(scan.scan().validPoints()->getNumSet(), 600) << "nothing is filtered";
    ASSERT_TRUE(command.ok());
    command.finish();
    EXPECT_EQ(scan.pointCount(), 600);
    // Ok saves the unchecked fields with a minus sign, so the next start finds the same numbers,
    // still off.
    EXPECT_EQ(setting("Advanced/Filter By Angle/Angle"), -75.0);
    EXPECT_EQ(setting("Advanced/Filter By Angle/Ratio"), -10.0);
    // The field held 0.001 * h, so dividing by h leaves 0.001, negative because the criterion is
    // off.
    EXPECT_DOUBLE_EQ(setting(kEdgeKey), -0.001);
    EXPECT_EQ(services().settings().getInt("Advanced/Filter By Angle/Avoid Holes", nullptr), 1);

    // Stored values win over the dialog's, one key at a time.
    services().settings().setDouble(0, "Advanced/Filter By Angle/Ratio", 2.5);
    // A new command, so what it shows comes from the settings: the ratio is now positive and on,
    // while the angle is still the -75 saved above and stays off.
    GenFilterPointGridCmd again;
    attach(again);
    ASSERT_TRUE(again.start());
    EXPECT_TRUE(dialog().getBool(GenFilterPointGridCmd::kRatioCheck));
    EXPECT_EQ(dialog().control(GenFilterPointGridCmd::kRatio).number, 2.5);
    EXPECT_FALSE(dialog().getBool(GenFilterPointGridCmd::kAngleCheck));
    again.cancel();
    again.finish();
}

TEST_F(GridCommands, FilterSmallFlagsAndAScanWithoutExtent) {
    // The logging filter removes nothing, so the expected lines show only the flags that the
    // command chose from the point count.
    host().addServiceFactory(IPointGridAngleFilter::kInterfaceName, &LoggingFilter::create);
    struct Case {
        int points;
        const char* attach;
        const char* commit;
    };
    // The two flags have separate limits. The one given at attach is 1 up to 10485760 points and 0
    // from 10485761; the one given at commit is 1 at 5999999 and 0 from 6000000. A scan of 6000000
    // points therefore counts as small for the first but not for the second.
    const Case cases[] = {{10485760, "filter attach 0 1", "filter commit 1 0"},
                          {10485761, "filter attach 0 0", "filter commit 1 0"},
                          {6000000, "filter attach 0 1", "filter commit 1 0"},
                          {5999999, "filter attach 0 1", "filter commit 1 1"}};
    for (const Case& c : cases) {
        // Emptied for each row, so that the command sees only the new scan and addScan makes it
        // the current object.
        container().objects.clear();
        container().current = nullptr;
        SyntheticScan s;
        s.rows = s.columns = 3;
        s.fromCentre = false;
        s.step = 0;  // every point at one place: no extent
        // The scan really has nine points; the count only reports the large number, so no row has
        // to build millions of them.
        addScan(s).count = c.points;
        // A known value to come back to: it must still be there after ok, as no ratio can be
        // formed for this scan.
        services().settings().setDouble(0, kEdgeKey, 0.25);
        GenFilterPointGridCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        EXPECT_EQ(command.maxHalfDiagonal(), 0);
        dialog().setBool(GenFilterPointGridCmd::kRatioCheck, true);
        ASSERT_TRUE(command.ok());
        command.finish();
        EXPECT_EQ(logLines("filter attach"), std::vector<std::string>{c.attach});
        EXPECT_EQ(logLines("filter commit"), std::vector<std::string>{c.commit});
        // With no size the edge length is not remembered (it would divide by 0).
        EXPECT_EQ(setting(kEdgeKey), 0.25);
        clearLogs();
    }
}

TEST_F(GridCommands, FilterShowsEachScansDirectionAsAnArrow) {
    attachModule();
    CountedScan& scan = addScan(plane());
    NaxVector min, max;
    ASSERT_TRUE(container().objects[0]->bounds(min, max, 1));
    GenFilterPointGridCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    const auto arrows = logLines("shapes addArrow");
    ASSERT_EQ(arrows.size(), 1u);
    std::ostringstream expected;
    // The arrow starts at the middle of the object's box and is half the box diagonal long, so it
    // grows with the scan.
    const NaxVector centre = (min + max) * 0.5;
    expected << "shapes addArrow " << centre.x << " " << centre.y << " " << centre.z << " "
             << 0.5 * (max - min).length() << " 1";
    EXPECT_EQ(arrows[0], expected.str());
    EXPECT_TRUE(dialog().control(GenFilterPointGridCmd::kShowArrows).shown);
    auto* node = dynamic_cast<RecordingSceneNode*>(container().node);
    ASSERT_NE(node, nullptr);
    // One scan gives one arrow under the container's node.
    ASSERT_EQ(node->childCount(), 1);
    auto* arrow = dynamic_cast<StandInArrowShape*>(node->children()[0].get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->style(), 1);
    ASSERT_TRUE(arrow->frame);
    // The frame's third column is the direction: seen from a centre, (1, 0, 0).
    const Matrix4& frame = dynamic_cast<StandInMatrixNode*>(arrow->frame.get())->matrix();
    EXPECT_EQ(frame.element(0, 2), 1.0);
    EXPECT_EQ(frame.element(1, 2), 0.0);
    EXPECT_FALSE(node->visible()) << "Display Direction is off at start";
    // The arrow already exists after start; the switch only shows or hides the node.
    dialog().toggle(GenFilterPointGridCmd::kShowArrows, true);
    EXPECT_TRUE(node->visible());
    ASSERT_TRUE(command.cancel());
    command.finish();

    // A scan that hides its direction gets no arrow: the switch is not offered.
    scan.hides = true;
    GenFilterPointGridCmd hidden;
    attach(hidden);
    ASSERT_TRUE(hidden.start());
    EXPECT_TRUE(logLines("shapes addArrow").empty());
    EXPECT_FALSE(dialog().control(GenFilterPointGridCmd::kShowArrows).shown);
    hidden.cancel();
    hidden.finish();
}

// Delete and erase remove the selected points, while crop keeps them and removes the rest. The
// commands work on every scan in the container, each with its own selection.
TEST_F(GridCommands, DeleteEraseAndCropRemoveBySelection) {
    attachModule();
    StandInCommandState state;
    GenDeleteGridQuadsCmd remove;
    GenEraseGridQuadsCmd erase;
    GenCropGridQuadsCmd crop;
    EXPECT_EQ(remove.stateWord(), 0);
    EXPECT_STREQ(remove.text()->utf8(), "Delete Points");
    EXPECT_STREQ(erase.text()->utf8(), "Erase Cells");
    EXPECT_STREQ(crop.text()->utf8(), "Crop Points");
    // An active scan alone is not enough, something has to be selected; and a selection does not
    // help when the active object is a Point.
    state.setActive("Scan", 1);
    EXPECT_FALSE(remove.isEnabled(&state)) << "nothing selected";
    state.setFlag("anyObjectsSelected", true);
    EXPECT_TRUE(erase.isEnabled(&state));
    state.setActive("Point", 1);
    EXPECT_FALSE(crop.isEnabled(&state));

    SyntheticScan s;
    s.rows = s.columns = 4;
    CountedScan& a = addScan(s);
    CountedScan& b = addScan(s);
    for (CountedScan* scan : {&a, &b}) {
        // Two of 16 points are selected in each scan, so erasing leaves 14 and cropping leaves 2.
        scan->selection()->set(2);
        scan->selection()->set(7);
    }
    attach(erase);
    ASSERT_TRUE(erase.execute());
    EXPECT_EQ(a.pointCount(), 14);
    EXPECT_EQ(b.pointCount(), 14);
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    // A single redraw serves both scans; it is not repeated for each one.
    EXPECT_EQ(logLines("renderer"), std::vector<std::string>{"renderer redraw 0"});
    // Only the first scan is undone. It gets back its two points along with their selection, which
    // the crop below depends on.
    ASSERT_TRUE(a.undo());
    EXPECT_EQ(a.pointCount(), 16);

    attach(crop);
    ASSERT_TRUE(crop.execute());
    // The restored selection holds two points, so crop removes the other 14 of the 16.
    EXPECT_EQ(a.pointCount(), 2);
    EXPECT_EQ(b.pointCount(), 0) << "nothing selected after the deletion: all go";

    // With no objects the loops never run; the redraw and the end still come.
    container().objects.clear();
    attach(remove);
    ASSERT_TRUE(remove.execute());
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    EXPECT_EQ(logLines("renderer"), std::vector<std::string>{"renderer redraw 0"});
}

}  // namespace
