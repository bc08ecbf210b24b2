// Envel and Flip Normals on stand-in scans through the recording container.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_grid_envel_cmd.h"
#include "frame/query_context.h"
#include "host/document/stand_in_command_state.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/stand_in_mesh.h"
#include "runtime/lum_progress_split.h"

using namespace command_test;

namespace {

// A progress split that logs what it is told.
class LoggingSplit : public virtual INaxProgressSplit {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        // The class name is tried first, and the interface name is matched only when that fails.
        // The cast hands out the INaxProgressSplit part of the object, which need not lie at the
        // same address as the object because the base is virtual.
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<INaxProgressSplit*>(this),
                                  INaxProgressSplit::kInterfaceName);
    }
    const char* className() const override { return "LoggingSplit"; }
    bool begin(int n) override {
        // The count goes into the log so that the test can hold it against the number of steps
        // logged after it.
        hostLog().add("split begin " + std::to_string(n));
        return true;
    }
    bool canBegin() override { return true; }
    bool isBegun() override { return true; }
    bool step() override {
        hostLog().add("split step");
        return true;
    }
    bool finish() override { return true; }
    static INaxUnknown* create(void** iface) {
        // One object leaves by two ways: through iface as the interface asked for, and as the
        // return value converted to INaxUnknown. The two pointers can differ, so neither may be
        // cast to the other's type by force.
        auto* split = new LoggingSplit;
        *iface = static_cast<INaxProgressSplit*>(split);
        return split;
    }
};

class GridMeshCommands : public CommandTest {
protected:
    void TearDown() override {
        // The test's own references are dropped while the container and services of the base
        // fixture still exist, so the base TearDown has to come second.
        objects_.clear();
        CommandTest::TearDown();
    }

    // A scan of rows x columns points at (column, row, 0) as a document
    // object of the container.
    StandInDocObject& addScan(int rows, int columns) {
        IPtr<StandInScanObject> scan(new StandInScanObject);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                scan->scan().addPoint(r, c, NaxVector(c, r, 0));
        // The name is the count before this object is pushed, plus one, so three calls give "1",
        // "2" and "3". The updater lines expected in the test identify objects by these names.
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(objects_.size() + 1), scan.get()));
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        // Only the first scan added becomes the current object; later ones just join the list.
        if (!container().current) container().current = doc.get();
        return *doc;
    }

    std::vector<IPtr<StandInDocObject>> objects_;
};

TEST_F(GridMeshCommands, EnvelTurnsScansIntoMeshesAndLeavesAScanWithoutTriangles) {
    attachModule();
    GenGridEnvelCmd envel;
    EXPECT_EQ(envel.stateWord(), 0);
    EXPECT_STREQ(envel.text()->utf8(), "Envel");
    StandInCommandState state;
    // Each refusal below is tested from this enabled state with one thing changed, and the flag is
    // put back before the next, so a failure points to a single condition.
    state.setActive("Scan", 3);
    EXPECT_TRUE(envel.isEnabled(&state));
    state.setFlag("allObjectsEmpty", true);
    EXPECT_FALSE(envel.isEnabled(&state));
    state.setFlag("allObjectsEmpty", false);
    state.setFlag("inCommand", true);
    EXPECT_FALSE(envel.isEnabled(&state));
    state.setFlag("inCommand", false);
    state.setActive("Point", 3);
    EXPECT_FALSE(envel.isEnabled(&state));

    StandInDocObject& first = addScan(4, 5);
    StandInDocObject& row = addScan(1, 6);  // one row: no cell, no triangle
    StandInDocObject& third = addScan(3, 3);
    // The service already registered is removed before the factory is added, so that the command's
    // request for a progress split is answered by LoggingSplit.
    host().removeService(INaxProgressSplit::kInterfaceName);
    host().addServiceFactory(INaxProgressSplit::kInterfaceName, LoggingSplit::create);
    services().settings().setInt(0, "Graphics/Max Static Tris", 5000);
    attach(envel);
    ASSERT_TRUE(envel.execute());

    ASSERT_TRUE(first.isMesh());
    // 4 x 5 points make 3 x 4 cells of two triangles each, 24 in all; the 3 x 3 scan makes 2 x 2
    // cells and 8 triangles.
    EXPECT_EQ(first.mesh().triangleCount(), 2 * 3 * 4);
    EXPECT_TRUE(first.mesh().hasOption(4));
    EXPECT_TRUE(row.isScan()) << "no triangle: the scan stays";
    ASSERT_TRUE(third.isMesh());
    EXPECT_EQ(third.mesh().triangleCount(), 2 * 2 * 2);
    // Object 2 is absent because its scan stays. For each converted object the model is replaced
    // before its phase is set, and the updater finishes once, after the last.
    EXPECT_EQ(logLines("updater"),
              (std::vector<std::string>{"updater replaceModel 1", "updater setPhase 1 Polygon",
                                        "updater replaceModel 3", "updater setPhase 3 Polygon",
                                        "updater finish"}));
    // The split is begun with all three scans, and the one without triangles still takes its step,
    // so the progress reaches its end.
    EXPECT_EQ(logLines("split"), (std::vector<std::string>{"split begin 3", "split step",
                                                           "split step", "split step"}));
    EXPECT_EQ(services().gfxDoc().intSetting("Graphics/Max Static Tris", -1), 5000);
    EXPECT_EQ(logLines("renderer").back(), "renderer redraw 0");
    EXPECT_EQ(first.endChanges(), 1) << "the updater's finish";
}

}  // namespace
