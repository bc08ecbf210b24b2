// Compute Distance: the enabled test and the "Select" box, two planes 0.1
// apart measured through the script form (with a radius above the object's
// hundredth as well), the published rows, the colours with the no-data
// colour, the report in the host's unit (a unit service in millimetres),
// the statistics of distances that are all 0, the refused script values,
// a mix of kinds (not started), and the tolerance widget given back with
// the command.

#include "commands/gen_compute_distance_cmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>

#include "command_harness.h"
#include "data/points/typed_p_arrays.h"
#include "fixed_units.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_script_args.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "support/grid_points.h"

using namespace command_test;

namespace {

IPtr<INaxPoints> plane(int side, double h, double z) {
    return IPtr<INaxPoints>(gridPoints(side, h, z).get());
}

class ComputeDistance : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
        addPointArrayServices(host());  // point colours
        container().measureValue = 1.0;
        container().setMacroManager(&services().macros());
    }
    void TearDown() override {
        points_.clear();
        CommandTest::TearDown();
    }
    void add(IPtr<INaxPoints> points) {
        points_.push_back(points);
        addObject(points.get());
    }
    bool run(GenComputeDistanceCmd& command, double radius, double sampling, bool select = false) {
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("radius", radius);
        args->put("sampling", sampling);
        args->put("select", select);
        for (const char* name : {"unknown_00", "unknown_01", "unknown_02", "unknown_07"})
            args->put(name, 0);
        for (const char* name : {"unknown_03", "unknown_04", "unknown_05", "unknown_06"})
            args->put(name, 0.0);
        // A script run: the macro manager says so while it runs.
        services().macros().setScriptRunning(true);
        const bool answer = command.runScript(args.get(), 0, 0);
        services().macros().setScriptRunning(false);
        return answer;
    }
    std::string report() { return dialog().control(GenComputeDistanceCmd::kStatistics).label; }
    // The report's five figures, in the order of its lines, each with the
    // unit's name after it ("VALUE NAME").
    std::vector<std::pair<double, std::string>> figures() {
        std::vector<std::pair<double, std::string>> values;
        std::istringstream lines(report());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("Samples:", 0) == 0) continue;
            std::istringstream rest(line.substr(line.find(':') + 1));
            double value = 0;
            std::string name;
            rest >> value >> name;
            values.emplace_back(value, name);
        }
        return values;
    }
    std::vector<IPtr<INaxPoints>> points_;
};

TEST_F(ComputeDistance, EnabledWithTwoOrMoreObjectsSelectOnlyWithTwo) {
    GenComputeDistanceCmd command;
    for (int objects : {1, 2, 3}) {
        StandInCommandState state;
        state.objects = objects;
        EXPECT_EQ(command.isEnabled(&state), objects >= 2) << objects;
    }
    for (int objects : {2, 3}) {
        while (static_cast<int>(points_.size()) < objects)
            add(plane(10, 0.1, 0.1 * static_cast<double>(points_.size())));
        GenComputeDistanceCmd each;
        attach(each);
        ASSERT_TRUE(each.start());
        EXPECT_EQ(dialog().control(GenComputeDistanceCmd::kSelect).enabled, objects == 2);
        EXPECT_EQ(dialog().getDouble(GenComputeDistanceCmd::kRadius), 0.01);
        each.finish();
    }
}

TEST_F(ComputeDistance, TwoPlanesReportTheirGapAndRowsByMedian) {
    add(plane(30, 0.03, 0.0));
    add(plane(30, 0.03, 0.1));
    add(plane(30, 0.03, 0.3));
    for (double radius : {0.5, 0.005}) {
        GenComputeDistanceCmd command;
        ASSERT_TRUE(run(command, radius, 1.0)) << radius;
        if (radius < 0.1) {
            EXPECT_NE(report().find("Samples: 0"), std::string::npos) << report();
            continue;
        }
        // a-b 0.1, a-c 0.3, b-c 0.2: every distance binned, even above
        // the object's hundredth (0.01).
        EXPECT_NE(report().find("Minimum Distance: 0.100000 Unknown"), std::string::npos)
            << report();
        EXPECT_NE(report().find("Maximum Distance: 0.300000 Unknown"), std::string::npos);
        EXPECT_NE(report().find("Samples: 5400"), std::string::npos);
        const std::vector<double> rows = services().queries().table("Distance Info");
        ASSERT_EQ(rows.size(), 15u);
        // Medians: c (distances 0.2 and 0.3, median 0.2) first, then b or a.
        EXPECT_EQ(rows[0], 3.0);
        EXPECT_NEAR(rows[4], 0.2, 1e-3);
        EXPECT_GE(rows[4], rows[9]);
        EXPECT_GE(rows[9], rows[14]);
        EXPECT_LT(rows[14], 1e300) << "no median reported as the largest double";
    }
}

// Under a host whose unit is the millimetre (1000 of them to a model
// unit), the report gives every figure a thousand times larger, named
// "mm"; the published rows stay in model units. Without the service the
// figures are model units, named "Unknown".
TEST_F(ComputeDistance, ReportsInTheHostsUnitAndPublishesModelUnits) {
    add(plane(20, 0.05, 0.0));
    add(plane(20, 0.05, 0.1));
    add(plane(20, 0.05, 0.25));
    GenComputeDistanceCmd plain;
    ASSERT_TRUE(run(plain, 0.5, 1.0));
    const auto model = figures();
    const std::vector<double> rows = services().queries().table("Distance Info");
    IPtr<FixedUnits> millimetres(new FixedUnits(3, 1000.0, "mm"));
    host().addService(IUnitService::kInterfaceName, millimetres.get());
    GenComputeDistanceCmd inUnits;
    ASSERT_TRUE(run(inUnits, 0.5, 1.0));
    const auto scaled = figures();
    host().removeService(IUnitService::kInterfaceName);
    ASSERT_EQ(model.size(), 5u) << report();
    ASSERT_EQ(scaled.size(), 5u) << report();
    EXPECT_NEAR(model[0].first, 0.1, 1e-6) << "the minimum, 0.1 apart";
    EXPECT_NEAR(scaled[0].first, 100.0, 1e-3);
    EXPECT_NEAR(scaled[3].first, 250.0, 1e-3) << "the maximum";
    for (std::size_t k = 0; k < model.size(); ++k) {
        EXPECT_EQ(model[k].second, "Unknown") << k;
        EXPECT_EQ(scaled[k].second, "mm") << k;
        EXPECT_NEAR(scaled[k].first, model[k].first * 1000.0, 1e-3) << k;
        EXPECT_GT(model[k].first, 0.01) << k;
    }
    EXPECT_EQ(services().queries().table("Distance Info"), rows);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_NEAR(std::min({rows[1], rows[6], rows[11]}), 0.1, 1e-6) << "in model units";
}

// Objects on the same place measure distances that are all 0: every
// statistic, in the report and in the rows, is 0 (no average above the
// maximum).
TEST_F(ComputeDistance, DistancesThatAreAllZeroGiveZeroes) {
    add(plane(20, 0.05, 0.0));
    add(plane(20, 0.05, 0.0));
    GenComputeDistanceCmd command;
    ASSERT_TRUE(run(command, 0.5, 1.0));
    EXPECT_NE(report().find("Samples: 800"), std::string::npos) << report();
    const auto values = figures();
    EXPECT_EQ(values.size(), 5u) << report();
    for (const auto& [value, name] : values)
        EXPECT_EQ(value, 0.0) << report();
    const std::vector<double> rows = services().queries().table("Distance Info");
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t r = 0; r < rows.size(); r += 5)
        for (std::size_t k = 1; k < 5; ++k)
            EXPECT_EQ(rows[r + k], 0.0) << "row " << r / 5 << ", value " << k;
}

TEST_F(ComputeDistance, ColoursEveryPointWithTheNoDataColourWhereUnreached) {
    add(plane(20, 0.05, 0.0));
    add(plane(20, 0.05, 0.1));
    GenComputeDistanceCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().setDouble(GenComputeDistanceCmd::kRadius, 0.5, 0);
    dialog().setDouble(GenComputeDistanceCmd::kSampling, 0.3, 0);
    dialog().setBool(GenComputeDistanceCmd::kColor, true);
    command.apply();
    ASSERT_TRUE(command.measured());
    int grey = 0, coloured = 0;
    for (const auto& points : points_) {
        RealPArray* positions = points->positions();
        ASSERT_TRUE(positions->hasColors());
        for (int i = 1; i <= positions->size(); ++i) {
            float rgb[3];
            positions->getColorFloats(i, rgb);
            if (rgb[0] == 0.5f && rgb[1] == 0.5f && rgb[2] == 0.5f)
                ++grey;
            else
                ++coloured;
        }
    }
    EXPECT_GT(grey, 0);
    EXPECT_GT(coloured, 0);
    command.finish();
}

TEST_F(ComputeDistance, RefusedValuesAndMixedKindsChangeNothing) {
    add(plane(10, 0.1, 0.0));
    add(plane(10, 0.1, 0.1));
    struct Case {
        double radius, sampling;
    };
    const Case refused[] = {{0.0, 0.5}, {-1.0, 0.5}, {NAN, 0.5}, {INFINITY, 0.5},
                            {0.1, 0.0}, {0.1, 1.5},  {0.1, NAN}};
    for (const Case& c : refused) {
        GenComputeDistanceCmd command;
        EXPECT_FALSE(run(command, c.radius, c.sampling)) << c.radius << " " << c.sampling;
        EXPECT_TRUE(services().queries().table("Distance Info").empty());
    }
    EXPECT_DOUBLE_EQ(GenComputeDistanceCmd::histogramTop(2.0, 0.01), 0.02);
    EXPECT_DOUBLE_EQ(GenComputeDistanceCmd::histogramTop(2.0, 0.5), 0.5);

    // A scan beside the point objects: the command does not start, from
    // its dialog or from a script.
    IPtr<StandInScanObject> scan(new StandInScanObject);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            scan->scan().addPoint(r, c, NaxVector(0.1 * c, 0.1 * r, 0.05));
    IPtr<StandInDocObject> scanObject(new StandInDocObject("scan", scan.get()));
    container().objects.push_back(scanObject.get());
    GenComputeDistanceCmd dialogRun;
    attach(dialogRun);
    EXPECT_FALSE(dialogRun.start());
    GenComputeDistanceCmd scriptRun;
    EXPECT_FALSE(run(scriptRun, 0.5, 1.0));
    EXPECT_TRUE(services().queries().table("Distance Info").empty());
    container().objects.pop_back();
}

TEST_F(ComputeDistance, TheToleranceWidgetGoesWithTheCommand) {
    IPtr<RecordingToleranceWidget> kept;
    {
        GenComputeDistanceCmd command;
        kept = services().lastToleranceWidget();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->refCount(), 2);
    }
    EXPECT_EQ(kept->refCount(), 1) << "released by the command's destructor";
}

}  // namespace
