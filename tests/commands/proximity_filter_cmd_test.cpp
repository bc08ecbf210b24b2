// Filter By Distance on stand-in point clouds and scans: the bounds, the
// command's own steps with the view's undo and redo, OK's fold into one
// step of each object's history, cancel, the remembered values, the scan's
// corner rule, the script form and its refusals, the axis estimate, the
// preview and grabbing and dragging an end circle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/command_frame.h"
#include "commands/gen_proximity_filter_cmd.h"
#include "commands/proximity_history.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_script_args.h"
#include "host/document/stand_in_shape_nodes.h"
#include "host/document/stand_in_sub_objects.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_points.h"
#include "host_api/sub_object_kinds.h"
#include "runtime/bit_vector.h"
#include "support/point_fingerprint.h"
#include "support/scan_fingerprint.h"

using namespace command_test;

namespace {

using ProximityFilterCmd = GenProximityFilterCmd;
constexpr const char kMinKey[] = "Advanced/Filter By Distance/Min Value";
constexpr const char kMaxKey[] = "Advanced/Filter By Distance/Max Value";

// A view event at a settable cursor position.
class CursorEvent : public virtual IGuiEvent {
public:
    CursorEvent(int x, int y, int code = 0) : x_(x), y_(y), code_(code) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IGuiEvent*>(this),
                                  IGuiEvent::kInterfaceName);
    }
    const char* className() const override { return "CursorEvent"; }
    int x() override { return x_; }
    int y() override { return y_; }
    int code() override { return code_; }
    int modifiers() override { return 0; }

private:
    int x_, y_, code_;
};

// A cloud of the given points (float positions).
IPtr<INaxPoints> cloud(const std::vector<NaxVector>& at) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(static_cast<int>(at.size()));
    for (const NaxVector& p : at)
        positions->append(p);
    points->setPositions(positions);
    points->setHistoryEnabled(true);
    return IPtr<INaxPoints>(points.get());
}

// Points at the radii 0.5, 1, 1.5, 2 and 2.5 from the z axis, at heights
// 0..4.
std::vector<NaxVector> ring() {
    return {{0.5, 0, 0}, {0, 1, 1}, {-1.5, 0, 2}, {0, -2, 3}, {2.5, 0, 4}};
}

class ProximityFilter : public CommandTest {
protected:
    void TearDown() override {
        scans_.clear();
        CommandTest::TearDown();
    }

    StandInPoints& addCloud(const std::vector<NaxVector>& at) {
        IPtr<INaxPoints> points = cloud(at);
        addObject(points.get());
        return *dynamic_cast<StandInPoints*>(points.get());
    }

    // A scan of rows 1..rows and columns 1..columns; the point of (row,
    // column) at (column, 0, row), its distance from the z axis `column`.
    StandInScanObject& addScan(int rows, int columns) {
        IPtr<StandInScan> scan(new StandInScan);
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= columns; ++column)
                scan->addPoint(row, column, NaxVector(column, 0, row));
        IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
        object->setHistoryEnabled(true);
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(container().objects.size() + 1), object.get()));
        scans_.push_back(doc);
        container().objects.push_back(doc.get());
        if (!container().current) container().current = doc.get();
        return *object;
    }

    // Starts the command with the distances given (negative: off).
    void startWith(ProximityFilterCmd& command, double minimum, double maximum) {
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().setBool(ProximityFilterCmd::kMinCheck, minimum > 0);
        dialog().setBool(ProximityFilterCmd::kMaxCheck, maximum > 0);
        dialog().setDouble(ProximityFilterCmd::kMinField, std::fabs(minimum), 0);
        dialog().setDouble(ProximityFilterCmd::kMaxField, std::fabs(maximum), 0);
    }

    void key(ProximityFilterCmd& command, int code) {
        CursorEvent event(0, 0, code);
        command.onEvent(&event);
    }

    int endEdits(bool flag) {
        const std::string line = std::string("endEdit ") + (flag ? "1" : "0");
        return static_cast<int>(
            std::count(container().calls().begin(), container().calls().end(), line));
    }

    std::vector<IPtr<StandInDocObject>> scans_;
};

TEST_F(ProximityFilter, PointsAtTheBoundsStayAndEachApplyIsOneStep) {
    StandInPoints& points = addCloud(ring());
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    startWith(*command, 1, 2);
    command->apply();
    EXPECT_EQ(bitMembers(points.deletedBits()), (std::vector<int>{1, 5}));
    EXPECT_EQ(command->stepCount(), 1);

    // Nothing left to remove on one object: no step.
    command->apply();
    EXPECT_EQ(command->stepCount(), 1);

    // Undo, then a new apply drops the redo entry.
    key(*command, ProximityFilterCmd::kUndoEvent);
    EXPECT_EQ(points.deletedBits()->getNumSet(), 0);
    EXPECT_EQ(command->stepCount(), 0);
    key(*command, ProximityFilterCmd::kUndoEvent);  // nothing before the first step
    EXPECT_EQ(command->stepCount(), 0);
    dialog().setDouble(ProximityFilterCmd::kMaxField, 1.5, 0);
    command->apply();
    EXPECT_EQ(bitMembers(points.deletedBits()), (std::vector<int>{1, 4, 5}));
    key(*command, ProximityFilterCmd::kRedoEvent);  // the newest step: nothing to redo
    EXPECT_EQ(command->stepCount(), 1);
    ProximityHistory* history = command->historyTable()->find(container().objects[0]);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->count(), 1);
}

TEST_F(ProximityFilter, WithTwoObjectsEveryApplyIsAStepAndUndoMovesBoth) {
    StandInPoints& a = addCloud(ring());
    StandInPoints& b = addCloud({{3, 0, 0}, {1.2, 0, 0}});
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    startWith(*command, 0.1, 10);
    command->apply();  // removes nothing, still a step
    EXPECT_EQ(command->stepCount(), 1);
    dialog().setDouble(ProximityFilterCmd::kMaxField, 2, 0);
    command->apply();
    EXPECT_EQ(command->stepCount(), 2);
    EXPECT_EQ(bitMembers(a.deletedBits()), (std::vector<int>{5}));
    EXPECT_EQ(bitMembers(b.deletedBits()), (std::vector<int>{1}));
    key(*command, ProximityFilterCmd::kUndoEvent);
    EXPECT_EQ(a.deletedBits()->getNumSet() + b.deletedBits()->getNumSet(), 0);
    key(*command, ProximityFilterCmd::kRedoEvent);
    EXPECT_EQ(command->stepCount(), 2);
    EXPECT_EQ(bitMembers(a.deletedBits()), (std::vector<int>{5}));
    EXPECT_EQ(bitMembers(b.deletedBits()), (std::vector<int>{1}));
}

TEST_F(ProximityFilter, OkFoldsTheStepsIntoOneAndCancelGoesBack) {
    struct Case {
        const char* name;
        int applies;
        bool ok;
        int steps;  // the object's own history afterwards
    };
    const Case cases[] = {
        {"ok at once", 0, true, 0},
        {"ok after apply", 1, true, 1},
        {"ok after undo", -1, true, 1},
        {"cancel after two", 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = addCloud(ring());
        points.selectAll();
        const PointFingerprint before = fingerprintOf(points);
        IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
        startWith(*command, 1, 2);
        for (int i = 0; i < std::abs(c.applies); ++i) {
            command->apply();
            dialog().setDouble(ProximityFilterCmd::kMaxField, 1.2, 0);
        }
        if (c.applies < 0) {
            command->apply();
            key(*command, ProximityFilterCmd::kUndoEvent);
        }
        clearLogs();
        if (c.ok)
            command->ok();
        else
            command->cancel();
        command->finish();
        EXPECT_EQ(points.history().undoCount(), c.steps);
        if (c.steps == 0) {
            EXPECT_EQ(endEdits(false), 1);
            if (!c.ok) {
                EXPECT_EQ(fingerprintOf(points), before);
            } else {
                EXPECT_EQ(points.deletedBits()->getNumSet(), 0);
            }
            continue;
        }
        EXPECT_EQ(endEdits(true), 1);
        const PointFingerprint after = fingerprintOf(points);
        EXPECT_NE(after, before);
        ASSERT_TRUE(points.undo());
        EXPECT_EQ(fingerprintOf(points), before);
        ASSERT_TRUE(points.redo());
        EXPECT_EQ(fingerprintOf(points), after);
    }
}

TEST_F(ProximityFilter, RemembersSignedValuesAndClampsTheFields) {
    std::vector<NaxVector> at = ring();
    at.push_back({0, 5, 0});
    addCloud(at);
    services().settings().setDouble(0, kMinKey, 4.5);
    services().settings().setDouble(0, kMaxKey, -12);
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    attach(*command);
    ASSERT_TRUE(command->start());
    EXPECT_EQ(dialog().getDouble(ProximityFilterCmd::kMinField), 4.5);
    EXPECT_EQ(dialog().getDouble(ProximityFilterCmd::kMaxField), 12);
    EXPECT_TRUE(dialog().getBool(ProximityFilterCmd::kMinCheck));
    EXPECT_FALSE(dialog().getBool(ProximityFilterCmd::kMaxCheck));
    command->apply();  // everything but the last point lies within 4.5
    command->ok();
    command->finish();
    EXPECT_EQ(services().settings().getDouble(kMinKey, nullptr), 4.5);
    EXPECT_EQ(services().settings().getDouble(kMaxKey, nullptr), -12);

    // A field moved past the other is set back to it.
    IPtr<GenProximityFilterUnordCmd> again(new GenProximityFilterUnordCmd);
    attach(*again);
    ASSERT_TRUE(again->start());
    dialog().listenWith(again.get());
    dialog().enterDouble(ProximityFilterCmd::kMaxField, 3);
    EXPECT_EQ(dialog().getDouble(ProximityFilterCmd::kMaxField), 4.5);
    dialog().enterDouble(ProximityFilterCmd::kMaxField, 8);
    dialog().enterDouble(ProximityFilterCmd::kMinField, 9);
    EXPECT_EQ(dialog().getDouble(ProximityFilterCmd::kMinField), 8);
    again->cancel();
    again->finish();
}

TEST_F(ProximityFilter, AScanPointGoesWhenACornerOfItsQuadIsOutOfRange) {
    StandInScanObject& scan = addScan(2, 3);
    const ScanFingerprint before = fingerprintOf(scan.scan());
    IPtr<GenProximityFilterOrdCmd> command(new GenProximityFilterOrdCmd);
    startWith(*command, -1, 2.5);
    command->apply();
    // Column 3 lies beyond 2.5; column 2 has it as its next column.
    EXPECT_EQ(bitMembers(scan.pointMask()), (std::vector<int>{1, 4}));
    key(*command, ProximityFilterCmd::kUndoEvent);
    EXPECT_EQ(scan.pointMask()->getNumSet(), 6);
    EXPECT_EQ(scan.scan().validPoints()->getNumSet(), 6);  // validity follows the mask
    key(*command, ProximityFilterCmd::kRedoEvent);
    EXPECT_EQ(bitMembers(scan.scan().validPoints()), (std::vector<int>{1, 4}));
    command->ok();
    command->finish();
    EXPECT_TRUE(std::count_if(scan.notices().begin(), scan.notices().end(), [](const auto& n) {
                    return n.kind == ScanNotice::PrepareBounds;
                }) == 1);
    // Every step the scan's history gained, undone, gives the scan back.
    while (scan.history().undoCount() > 0)
        ASSERT_TRUE(scan.undo());
    EXPECT_EQ(fingerprintOf(scan.scan()), before);
}

TEST_F(ProximityFilter, ScriptRunsOnePassAndRefusesBadValues) {
    struct Case {
        const char* name;
        double minimum, maximum;
        bool accepted;
        std::vector<int> deleted;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"both on", 1, 2, true, {1, 5}},
        {"minimum off", -1, 2, true, {5}},
        {"minimum above maximum", 2, 1, false, {}},
        {"not finite", nan, 2, false, {}},
        {"infinite", 1, std::numeric_limits<double>::infinity(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container().objects.clear();
        container().current = nullptr;
        StandInPoints& points = addCloud(ring());
        services().settings().setDouble(0, kMinKey, 0);
        services().settings().setDouble(0, kMaxKey, 0);
        services().scriptEngine().setRunning(true);
        IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
        attach(*command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("min_distance", c.minimum);
        args->put("max_distance", c.maximum);
        clearLogs();
        EXPECT_EQ(command->runScript(args.get(), 0, 0), c.accepted);
        EXPECT_EQ(bitMembers(points.deletedBits()), c.deleted);
        if (!c.accepted) {
            EXPECT_TRUE(container().calls().empty());
        }
        // A script's values are not remembered.
        EXPECT_EQ(services().settings().getDouble(kMaxKey, nullptr), 0);
        services().scriptEngine().setRunning(false);
    }

    // No active object: the run cannot begin and nothing is filtered.
    container().objects.clear();
    container().current = nullptr;
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    attach(*command, true);
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    args->put("min_distance", 1.0);
    args->put("max_distance", 2.0);
    EXPECT_FALSE(command->runScript(args.get(), 0, 0));
}

// A pass that would leave an object with points without any is refused,
// by an Apply, by OK's last pass and by a script run alike: one message
// naming the object and the distances, nothing changed, no step. The dialog
// sets a maximum typed below the minimum back to it; the script takes the
// values as given.
TEST_F(ProximityFilter, APassThatWouldEmptyAnObjectIsRefusedInBothForms) {
    struct Case {
        const char* name;
        bool scan;  // the 2 x 3 scan (columns at 1, 2, 3), else the ring
        // Negative: off, the field holding the value's magnitude. The dialog
        // gets the fields of the bounds that are off first, then the
        // minimum and the maximum.
        double minimum, maximum;
        const char* says;
    };
    const Case cases[] = {
        {"a shell of no width", false, 2.2, 1, "keeps no point between 2.2 and 2.2 from the axis"},
        {"beyond every point", false, 3, -4, "keeps no point at 3 or more from the axis"},
        {"within no point", false, -0.1, 0.2, "keeps no point within 0.2 of the axis"},
        {"a scan's shell of no width", true, 2.5, 1,
         "keeps no point between 2.5 and 2.5 from the axis"},
        // Column 2 lies in range, but its quad's corner in column 3 does not.
        {"a scan's quads", true, 1.5, 2.5, "keeps no point between 1.5 and 2.5 from the axis"},
    };
    for (const bool script : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (script ? ", script" : ", dialog"));
            container().objects.clear();
            container().current = nullptr;
            services().simpleDlg().clear();
            StandInPoints* points = c.scan ? nullptr : &addCloud(ring());
            StandInScanObject* scan = c.scan ? &addScan(2, 3) : nullptr;
            const auto unchanged = [&] {
                if (points) {
                    EXPECT_EQ(points->deletedBits()->getNumSet(), 0);
                    EXPECT_EQ(points->history().undoCount(), 0);
                } else {
                    EXPECT_EQ(scan->pointMask()->getNumSet(), 6);
                    EXPECT_EQ(scan->history().undoCount(), 0);
                }
            };
            // The messages shown, each without the object's name.
            const auto told = [&] {
                std::vector<std::string> texts;
                for (const auto& m : services().simpleDlg().messages())
                    texts.push_back(m.text.substr(m.text.find(' ') + 1));
                return texts;
            };
            const std::vector<std::string> once = {std::string(c.says) + ": every point would go."};
            IPtr<GenProximityFilterCmd> command;
            if (c.scan)
                command = new GenProximityFilterOrdCmd;
            else
                command = new GenProximityFilterUnordCmd;
            if (script) {
                attach(*command, true);
                // The values as the dialog holds them.
                const double maximum =
                    c.minimum > 0 && c.maximum > 0 ? std::max(c.minimum, c.maximum) : c.maximum;
                IPtr<StandInScriptArgs> args(new StandInScriptArgs);
                args->put("min_distance", c.minimum);
                args->put("max_distance", maximum);
                EXPECT_FALSE(command->runScript(args.get(), 0, 0));
                // The host ends a run refused while open with cancel.
                ASSERT_TRUE(container().runOpen());
                command->cancel();
                command->finish();
                EXPECT_EQ(told(), once);
                unchanged();
                EXPECT_EQ(endEdits(true), 0);
                continue;
            }
            attach(*command);
            ASSERT_TRUE(command->start());
            dialog().listenWith(command.get());
            dialog().setBool(ProximityFilterCmd::kMinCheck, c.minimum > 0);
            dialog().setBool(ProximityFilterCmd::kMaxCheck, c.maximum > 0);
            if (c.minimum < 0) dialog().enterDouble(ProximityFilterCmd::kMinField, -c.minimum);
            if (c.maximum < 0) dialog().enterDouble(ProximityFilterCmd::kMaxField, -c.maximum);
            if (c.minimum > 0) dialog().enterDouble(ProximityFilterCmd::kMinField, c.minimum);
            if (c.maximum > 0) dialog().enterDouble(ProximityFilterCmd::kMaxField, c.maximum);
            command->apply();
            EXPECT_EQ(told(), once);
            EXPECT_EQ(command->stepCount(), 0);
            unchanged();
            // OK's pass is refused as well, without telling it again; after
            // an Apply that did something it goes back to the start.
            EXPECT_FALSE(command->ok());
            command->finish();
            EXPECT_EQ(told(), once);
            EXPECT_EQ(endEdits(true), 0);
            unchanged();
        }
    }

    // A refused Apply leaves the command as it was: an Apply with other
    // values filters, and OK then refuses values that would empty the
    // object, putting it back as it was at start.
    container().objects.clear();
    container().current = nullptr;
    services().simpleDlg().clear();
    StandInPoints& points = addCloud(ring());
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    startWith(*command, 3, -1);
    command->apply();
    EXPECT_EQ(points.deletedBits()->getNumSet(), 0);
    dialog().setDouble(ProximityFilterCmd::kMinField, 1, 0);
    command->apply();
    EXPECT_EQ(bitMembers(points.deletedBits()), (std::vector<int>{1}));
    dialog().setDouble(ProximityFilterCmd::kMinField, 2.6, 0);
    EXPECT_FALSE(command->ok());
    command->finish();
    EXPECT_EQ(points.deletedBits()->getNumSet(), 0);
    EXPECT_EQ(points.history().undoCount(), 0);
    EXPECT_EQ(services().simpleDlg().messages().size(), 2u);
}

TEST_F(ProximityFilter, TheAxisIsTheZAxisAndItsExtentsComeFromTheData) {
    struct Case {
        const char* name;
        std::vector<NaxVector> points;
        double largest, smallest, height;
    };
    const Case cases[] = {
        // Far from the origin: still the z axis through it; the height at
        // least a tenth of the largest distance.
        {"offset data", {{100, 0, 1}, {0, 50, -3}}, 100, 50, 10},
        {"on the axis", {{0, 0, 2}, {0, 0, -5}}, 0, 0, 11},
        {"close to the axis", {{0.001, 0, 0}, {10, 0, 0}}, 10, 0.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container().objects.clear();
        container().current = nullptr;
        addCloud(c.points);
        IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
        attach(*command);
        ASSERT_TRUE(command->start());
        EXPECT_EQ(command->axisOrigin(), NaxVector(0, 0, 0));
        EXPECT_EQ(command->axisDirection(), NaxVector(0, 0, 1));
        EXPECT_NEAR(dialog().getDouble(ProximityFilterCmd::kMaxField), c.largest, 1e-6);
        EXPECT_NEAR(dialog().getDouble(ProximityFilterCmd::kMinField), c.smallest, 1e-6);
        EXPECT_NEAR(command->previewHeight(), c.height, 1e-6);
        command->cancel();
        command->finish();
    }
}

TEST_F(ProximityFilter, ACoordinateSystemGivesTheAxisUnlessItIsFarFromTheData) {
    // A frame whose z axis is the world's x axis, at `origin`.
    const auto frameAt = [](const NaxVector& origin) {
        return Matrix4(NaxVector(0, 0, -1), NaxVector(0, 1, 0), NaxVector(1, 0, 0), origin);
    };
    struct Case {
        const char* name;
        NaxVector origin;
        bool active;
        NaxVector expectedOrigin;
    };
    const Case cases[] = {
        {"active, near the data", {0, 1, 0}, true, {0, 1, 0}},
        {"only one, not active", {0, 1, 0}, false, {0, 1, 0}},
        // The data's box: (0..10, -1..1, 0..4), centre (5, 0, 2), size 10.
        {"far from the data", {0, 100, 0}, true, {5, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        container().objects.clear();
        container().current = nullptr;
        addCloud({{0, -1, 0}, {10, 1, 4}});
        auto* doc = dynamic_cast<StandInDocObject*>(container().objects[0]);
        IPtr<StandInSubObject> system(
            new StandInSubObject(csysSubObjectKind(), "frame", frameAt(c.origin)));
        StandInSubObjectMgr* manager = doc->subObjects(csysSubObjectKind());
        ASSERT_TRUE(manager->add(system.get()));
        if (c.active) {
            ASSERT_TRUE(manager->setActive(system.get()));
        }
        IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
        attach(*command);
        ASSERT_TRUE(command->start());
        EXPECT_EQ(command->axisDirection(), NaxVector(1, 0, 0));
        EXPECT_EQ(command->axisOrigin(), c.expectedOrigin);
        command->cancel();
        command->finish();
    }
}

TEST_F(ProximityFilter, ThePreviewShowsBothDistancesAsGreenCylinders) {
    addCloud(ring());
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    startWith(*command, 1, 2);
    dialog().listenWith(command.get());
    dialog().enterDouble(ProximityFilterCmd::kMaxField, 2);  // rebuilds the preview
    auto* root = dynamic_cast<RecordingSceneNode*>(container().node);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> kinds;
    for (const auto& child : root->children())
        kinds.push_back(dynamic_cast<INaxUnknown*>(child.get())->className());
    EXPECT_EQ(kinds, (std::vector<std::string>{"StandInDrawStyleNode", "StandInDualMaterialNode",
                                               "StandInMatrixNode", "StandInSeparatorNode",
                                               "StandInSeparatorNode"}));
    const double h = command->previewHeight();
    EXPECT_NEAR(h, 8.8, 1e-9);
    auto* frame = dynamic_cast<StandInMatrixNode*>(root->children()[2].get());
    EXPECT_EQ(frame->matrix().transformPoint(NaxVector(0, 0, 0)), NaxVector(0, 0, -h / 2));
    const double radii[2] = {1, 2};
    for (int g = 0; g < 2; ++g) {
        auto* group = dynamic_cast<StandInSeparatorNode*>(root->children()[3 + g].get());
        ASSERT_EQ(group->childCount(), 4);
        auto* cylinder = dynamic_cast<StandInCylinderNode*>(group->children()[0].get());
        ASSERT_NE(cylinder, nullptr);
        EXPECT_EQ(cylinder->radius(), radii[g]);
        EXPECT_EQ(cylinder->height(), h);
        auto* colour = dynamic_cast<StandInColorNode*>(group->children()[1].get());
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->color().green, 1.0f);
        for (int k = 2; k < 4; ++k) {
            auto* circle = dynamic_cast<StandInStaticIteratorNode*>(group->children()[k].get());
            ASSERT_NE(circle, nullptr);
            const auto drawn = circle->walk();
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_NEAR(drawn[0].vertices[0].z, k == 2 ? 0 : h, 1e-9);
            EXPECT_NEAR(drawn[0].vertices[0].length() * drawn[0].vertices[0].length() -
                            drawn[0].vertices[0].z * drawn[0].vertices[0].z,
                        radii[g] * radii[g], 1e-9);
        }
    }
    // A distance switched off hides its group; both off disable Apply.
    dialog().toggle(ProximityFilterCmd::kMaxCheck, false);
    auto* maxGroup = dynamic_cast<StandInSeparatorNode*>(root->children()[4].get());
    EXPECT_FALSE(maxGroup->visible());
    dialog().toggle(ProximityFilterCmd::kMinCheck, false);
    EXPECT_FALSE(dialog().isControlEnabled(kApplyButtonId, -30000));
    command->cancel();
    command->finish();
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(ProximityFilter, GrabbingAndDraggingAnEndCircleMovesTheAxisAcross) {
    addCloud(ring());
    services().settings().setInt(0, "General/Selection Mask Size", 3);
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    startWith(*command, 1, 2);
    // Looking down -z, both end circles of a distance lie over one another;
    // the cursor 1 unit off the maximum circle grabs it, not the minimum
    // one 2 units away (tolerance 3: the nearer wins).
    CursorEvent down(3, 0);
    command->onMouseDown(&down);
    EXPECT_NEAR(command->grabPoint().x, 2, 1e-9);
    EXPECT_NEAR(command->grabPoint().z, command->previewHeight() / 2, 1e-9);
    CursorEvent move(4, 1);
    command->onMouseMove(&move);
    EXPECT_NEAR(command->axisOrigin().x, 2, 1e-9);
    EXPECT_NEAR(command->axisOrigin().y, 1, 1e-9);
    EXPECT_NEAR(command->axisOrigin().z, 0, 1e-9);
    EXPECT_EQ(command->axisDirection(), NaxVector(0, 0, 1));

    // Seen from the side, the drag leaves the axis where it is.
    services().gfx().setScreenView(Matrix4::rotationAboutAxis(NaxVector(1, 0, 0), M_PI / 2));
    CursorEvent side(9, 9);
    command->onMouseMove(&side);
    EXPECT_NEAR(command->axisOrigin().x, 2, 1e-9);
    EXPECT_TRUE(std::isfinite(command->axisOrigin().y));
    // ... and grabs nothing.
    command->onMouseDown(&down);
    EXPECT_GT(command->grabPoint().x, ProximityFilterCmd::kNoGrab);
    // Far from every circle: nothing grabbed either.
    services().gfx().setScreenView(Matrix4());
    CursorEvent far(50, 50);
    command->onMouseDown(&far);
    EXPECT_GT(command->grabPoint().x, ProximityFilterCmd::kNoGrab);
    command->cancel();
    command->finish();
}

TEST_F(ProximityFilter, AlignTakesTheWidgetsDirection) {
    addCloud(ring());
    IPtr<GenProximityFilterUnordCmd> command(new GenProximityFilterUnordCmd);
    startWith(*command, 1, 2);
    EXPECT_EQ(services().axisAligner().calls().front(), "attach 0 6");
    services().axisAligner().setAimedDirection(NaxVector(0, 2, 0));
    dialog().listenWith(command.get());
    dialog().pushButton(ProximityFilterCmd::kAxisAlign);
    EXPECT_EQ(command->axisDirection(), NaxVector(0, 1, 0));
    EXPECT_EQ(command->axisOrigin(), NaxVector(0, 0, 0));
    command->cancel();
    command->finish();
    EXPECT_EQ(services().axisAligner().calls().back(), "detach");
}

}  // namespace
