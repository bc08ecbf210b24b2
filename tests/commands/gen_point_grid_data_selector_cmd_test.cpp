// Best Data Selection on stand-in scans through the recording container:
// its enabled test, and one selector run over every active scan, each
// scan first brought into world coordinates.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_point_grid_data_selector_cmd.h"
#include "host/document/stand_in_command_state.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "support/synthetic_scanner.h"

using namespace command_test;

namespace {

class BestDataCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }
    void TearDown() override {
        objects_.clear();
        CommandTest::TearDown();
    }

    // A scan of the plane z = 5 along +z, 20 x 20 cells 0.1 apart, as a
    // document object of the container.
    StandInDocObject& addScan() {
        SyntheticScan s;
        s.fromCentre = false;
        s.step = 0.1;
        IPtr<StandInScan> data = makeStandInScan(generateScan(s));
        IPtr<StandInScanObject> scan(new StandInScanObject(data.get()));
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(objects_.size() + 1), scan.get()));
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        if (!container().current) container().current = doc.get();
        return *doc;
    }

    std::vector<IPtr<StandInDocObject>> objects_;
};

TEST_F(BestDataCommand, IsEnabledForTwoOrMoreScans) {
    GenPointGridDataSelectorCmd command;
    EXPECT_EQ(command.stateWord(), 0);
    EXPECT_STREQ(command.text()->utf8(), "Best Data Selection");
    StandInCommandState state;
    state.setActive("Scan", 1);
    EXPECT_FALSE(command.isEnabled(&state)) << "one scan";
    state.setActive("Scan", 2);
    EXPECT_TRUE(command.isEnabled(&state));
    state.setFlag("inCommand", true);
    EXPECT_FALSE(command.isEnabled(&state));
    state.setFlag("inCommand", false);
    state.setActive("Point", 2);
    EXPECT_FALSE(command.isEnabled(&state));
}

TEST_F(BestDataCommand, SelectsTheBestPointsOfScansPlacedInTheWorld) {
    attachModule();
    StandInDocObject& first = addScan();
    StandInDocObject& second = addScan();
    // The second scan is held 1 unit lower and placed back onto the first
    // one, half of it over the first.
    second.scanObject().scan().transformBy(Matrix4::translation(NaxVector(0, 0, -1)));
    second.setPlacement(Matrix4::translation(NaxVector(1, 0, 1)));
    GenPointGridDataSelectorCmd command;
    attach(command);
    ASSERT_TRUE(command.execute());

    EXPECT_TRUE(second.placement().isIdentity()) << "prepared: its data are in the world";
    NaxVector p;
    second.scanObject().scan().points()->get(1, p);
    EXPECT_NEAR(p.z, 5, 1e-6);
    const int a = first.selectedCount(), b = second.selectedCount();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_LT(a + b, 800) << "the overlap is kept once";
    const std::vector<std::string>& calls = container().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "objectChanged object1 0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "objectChanged object2 0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "endEdit 1"), 0) << "no endEdit";
    EXPECT_EQ(logLines("renderer").back(), "renderer redraw 0");
}

}  // namespace
