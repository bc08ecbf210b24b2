// Order Scanlines: the proposed cell size, the objects without scan lines,
// what each Apply hands the line handlers, the names of the scans made, a
// second Apply replacing the first's scans, OK keeping or removing the
// sources (failing and keeping them when nothing was made) and Cancel
// removing the scans.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/command_frame.h"
#include "commands/gen_order_points_cmd.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/document/stand_in_document.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "tools/ipoint_line_handler.h"

using namespace command_test;

namespace {

using OrderPointsCmd = GenOrderPointsCmd;

// A line scan of `groups` runs of 15 lines each (or `linesPerRun`), 40 points 0.1 apart along
// x, lines 0.1 apart along y; the scanner's view turns 60 degrees about x
// from one run to the next (each run then becomes a grid of its own).
// With `linesPerRun` 1 the lines give no grid at all.
IPtr<StandInPoints> groupedLineScan(int groups, int linesPerRun = 15) {
    IPtr<StandInPoints> object(new StandInPoints);
    auto* positions = new FloatPArray(0);
    IPtr<NaxScanLineArray> records(new NaxScanLineArray);
    int i = 0, line = 0;
    for (int g = 0; g < groups; ++g) {
        const double angle = g * M_PI / 3;
        const NaxVector view(0, std::sin(angle), -std::cos(angle));
        for (int k = 0; k < linesPerRun; ++k) {
            ++line;
            for (int j = 0; j < 40; ++j) {
                positions->append(NaxVector(0.1 * j, 0.1 * (15 * g + k), 0));
                records->setPoint(++i, 1, line, j + 1);
            }
            records->appendLineDirection(1, line, view);
        }
    }
    object->setPositions(positions);
    object->setScanLines(records.get());
    return object;
}

// A line handler that logs what it is told ("handler setAngleFilterEnabled
// 0") and answers a scan limit when asked.
class LoggingHandler : public virtual IPointLineHandler {
public:
    static bool limitReached;
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IPointLineHandler*>(this),
                                  IPointLineHandler::kInterfaceName);
    }
    const char* className() const override { return "LoggingHandler"; }
    static INaxUnknown* create(void** iface) {
        auto* handler = new LoggingHandler;
        *iface = static_cast<IPointLineHandler*>(handler);
        return handler;
    }

    bool initialize() override { return log("initialize"); }
    bool setDecimateEnabled(bool on) override { return log("setDecimateEnabled", on); }
    double setDecimateSpacingFactor(double f) override { return log("decimateSpacing", f); }
    double setDecimateChordFactor(double f) override { return log("decimateChord", f); }
    bool setDropCloseLinesEnabled(bool on) override { return log("setDropCloseLines", on); }
    double setCloseLineFactor(double f) override { return log("closeLine", f); }
    bool setOutliersEnabled(bool on) override { return log("setOutliersEnabled", on); }
    double setOutlierSpacingFactor(double f) override { return log("setOutlierSpacing", f); }
    bool setSmoothEnabled(bool on) override { return log("setSmoothEnabled", on); }
    double setSmoothRadiusFactor(double f) override { return log("setSmoothRadius", f); }
    bool setOrderEnabled(bool on) override { return log("setOrderEnabled", on); }
    double setOrderSpacingFactor(double f) override { return log("orderSpacing", f); }
    double setOrderLineDistanceFactor(double f) override { return log("orderLineDistance", f); }
    double setOrderNormalRadiusFactor(double f) override { return log("orderNormalRadius", f); }
    bool setMakeScans(bool on) override { return log("setMakeScans", on); }
    double setCellSize(double size, bool absolute) override {
        return log("setCellSize", size, absolute);
    }
    double setMaxEdge(double length, bool absolute) override {
        return log("setMaxEdge", length, absolute);
    }
    double setMaxViewDeviation(double radians) override {
        return log("setMaxViewDeviation", radians);
    }
    bool setAngleFilterEnabled(bool on) override { return log("setAngleFilterEnabled", on); }
    double setAngleFilterAngle(double radians) override {
        return log("setAngleFilterAngle", radians);
    }
    bool setSimulator(ScanHandler::Simulator*) override { return false; }
    bool setPoints(INaxPoints* points) override { return log("setPoints", points != nullptr); }
    double tolerance() override { return 0.5; }
    bool process(int maxScans) override { return log("process", maxScans); }
    bool scanLimitReached() override { return limitReached; }
    void takePointObjects(DynArray<INaxPoints*>& out) override { out.setCount(0); }
    void takeScans(DynArray<INaxScan*>& out) override { out.setCount(0); }

private:
    static std::string text(double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.6g", v);
        return buffer;
    }
    template <class T>
    T log(const char* call, T value, bool absolute = false) {
        std::string line = std::string("handler ") + call + " " + text(value);
        if (absolute) line += " absolute";
        hostLog().add(line);
        return value;
    }
    bool log(const char* call) {
        hostLog().add(std::string("handler ") + call);
        return true;
    }
};
bool LoggingHandler::limitReached = false;

// The texts of the messages shown so far.
std::vector<std::string> messagesOf(CommandHostServices& services) {
    std::vector<std::string> texts;
    for (const auto& m : services.simpleDlg().messages())
        texts.push_back(m.text);
    return texts;
}

class OrderScanlinesTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
        ASSERT_TRUE(addPointArrayServices(host()));
    }

    std::vector<std::string> messages() { return messagesOf(services()); }

    // The names of the objects the builder committed, in order.
    std::vector<std::string> committed() {
        std::vector<std::string> names;
        for (const std::string& line : logLines("builder commit "))
            names.push_back(line.substr(15));
        return names;
    }
};

TEST_F(OrderScanlinesTest, StartProposesTheCellSizeAndSkipsObjectsWithoutLines) {
    // 10^6 points over an extent of 1000: the cell size 1000 / 1000.
    const int n = 1000000;
    IPtr<StandInPoints> big(new StandInPoints);
    auto* positions = new FloatPArray(n);
    IPtr<NaxScanLineArray> records(new NaxScanLineArray(n));
    for (int i = 1; i <= n; ++i) {
        positions->append(NaxVector((i - 1) % 1000 * (1000.0 / 999), (i - 1) / 1000 * 0.5, 0));
        records->setPoint(i, 1, (i - 1) / 1000 + 1, (i - 1) % 1000 + 1);
    }
    big->setPositions(positions);
    big->setScanLines(records.get());
    IPtr<INaxPoints> plain = makePoints(20);
    StandInDocObject* first = addObject(plain.get());
    addObject(big.get());
    OrderPointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Objects without line-scan data will be skipped."});
    EXPECT_EQ(container().objects.size(), 1u);
    EXPECT_NE(container().objects[0], static_cast<INaxDocObject*>(first));
    const StandInDialog::Control& spacing = dialog().control(OrderPointsCmd::kOrderSpacing);
    EXPECT_NEAR(spacing.number, 1.0, 1e-9);
    EXPECT_NEAR(spacing.min, 0.01, 1e-12);
    EXPECT_NEAR(spacing.max, 100, 1e-9);
    // The edge length waits for the first Apply.
    EXPECT_FALSE(dialog().control(OrderPointsCmd::kOrderMaxEdgeLength).enabled);
    EXPECT_EQ(command.handlerCount(), 0);

    // No object with lines: the command does not start.
    container().objects = {first};
    services().simpleDlg().clear();
    EXPECT_FALSE(command.start());
    EXPECT_EQ(messages(), std::vector<std::string>{"No object has line-scan data."});
}

// The host makes the logging handler (the module is not attached: its
// classes would take the name).
class OrderScanlinesLoggedTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        host().addServiceFactory(IPointLineHandler::kInterfaceName, LoggingHandler::create);
    }
    std::vector<std::string> messages() { return messagesOf(services()); }
};

TEST_F(OrderScanlinesLoggedTest, ApplyHandsTheDialogsValuesToTheHandlers) {
    IPtr<StandInPoints> points = groupedLineScan(1);
    addObject(points.get());
    OrderPointsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    dialog().control(OrderPointsCmd::kOutliersEnable).on = false;
    dialog().control(OrderPointsCmd::kSmoothRadius).integer = 5;
    dialog().control(OrderPointsCmd::kOrderSpacing).number = 0.25;
    dialog().control(OrderPointsCmd::kOrderMaxViewDeviation).number = 30;
    dialog().control(OrderPointsCmd::kFilterAngle).number = 89;
    LoggingHandler::limitReached = true;
    clearLogs();
    command.apply();
    LoggingHandler::limitReached = false;
    // The first Apply attaches and proposes the edge length from the
    // handlers' spacing: 4 x 0.5 in 0.25 .. 25.
    const StandInDialog::Control& edge = dialog().control(OrderPointsCmd::kOrderMaxEdgeLength);
    EXPECT_TRUE(edge.enabled);
    EXPECT_EQ(edge.number, 2.0);
    EXPECT_EQ(edge.min, 0.25);
    EXPECT_EQ(edge.max, 25.0);
    const std::vector<std::string> expected = {
        "handler initialize",
        "handler setPoints 1",
        "handler setDecimateEnabled 0",
        "handler setDropCloseLines 1",
        "handler setOutliersEnabled 0",
        "handler setOutlierSpacing 2",
        "handler setSmoothEnabled 1",
        "handler setSmoothRadius 5",
        "handler setOrderEnabled 0",
        "handler setMakeScans 1",
        "handler setCellSize 0.25 absolute",
        "handler setMaxEdge 2 absolute",
        "handler setMaxViewDeviation 0.523599",
        "handler setAngleFilterEnabled 1",
        "handler setAngleFilterAngle 1.55334",  // 89 degrees
        "handler process 100",
    };
    EXPECT_EQ(logLines("handler "), expected);
    EXPECT_EQ(messages(), std::vector<std::string>{"Not all data could be converted."});
    // Suspended drawing is resumed.
    EXPECT_EQ(services().renderer().suspendCalls(), 1);
    EXPECT_EQ(services().renderer().resumeCalls(), 1);

    // 90 degrees switches the filter off.
    dialog().control(OrderPointsCmd::kFilterAngle).number = 90;
    clearLogs();
    command.apply();
    EXPECT_EQ(logLines("handler setAngleFilterEnabled"),
              std::vector<std::string>{"handler setAngleFilterEnabled 0"});
    command.finish();
}

TEST_F(OrderScanlinesTest, ScansAreNamedAfterTheirSource) {
    struct Case {
        int groups;
        std::vector<std::string> suffixes;
    };
    const Case cases[] = {
        {1, {""}},
        {3, {" / 1", " / 2", " / 3"}},
    };
    for (const Case& c : cases) {
        container().objects.clear();
        IPtr<StandInPoints> points = groupedLineScan(c.groups);
        StandInDocObject* source = addObject(points.get());
        OrderPointsCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().control(OrderPointsCmd::kFilterAngle).number = 90;
        command.apply();
        std::vector<std::string> names;
        for (const std::string& suffix : c.suffixes)
            names.push_back(source->name() + suffix);
        EXPECT_EQ(committed(), names) << c.groups;
        EXPECT_EQ(command.createdCount(), c.groups);
        EXPECT_FALSE(source->isVisible());
        for (const auto& made : services().builder().kept()) {
            EXPECT_TRUE(made->isScan());
            EXPECT_EQ(made->phase(), phaseService()->scanPhase());
        }
        EXPECT_TRUE(command.cancel());
        command.finish();
    }
}

TEST_F(OrderScanlinesTest, ApplyReplacesItsScansAndOkOrCancelDecideWhatStays) {
    struct Case {
        const char* name;
        int applies;
        bool ok;
        bool keep;
        std::vector<std::string> left;  // the document's objects at the end
        int linesPerRun = 15;
    };
    const Case cases[] = {
        // The second Apply removes the first's scan, Cancel the second's.
        {"apply twice, cancel", 2, false, true, {"lines"}},
        // The scan takes the source's name; the document numbers it on,
        // as the name is taken.
        {"OK keeping the sources", 1, true, true, {"lines", "lines 2"}},
        {"OK removing the sources", 1, true, false, {"lines 2"}},
        // OK without Apply made nothing and keeps the source; after an
        // Apply that made no scan it fails and the source stays.
        {"OK without Apply", 0, true, false, {"lines"}},
        {"OK after an Apply that made no scan", 1, true, false, {"lines"}, 1},
    };
    for (const Case& c : cases) {
        StandInDocument document;
        services().setDocument(&document);
        IPtr<StandInPoints> points = groupedLineScan(1, c.linesPerRun);
        StandInDocObject* source = document.add("lines", points.get());
        container().objects = {source};
        OrderPointsCmd command;
        attach(command);
        ASSERT_TRUE(command.start());
        dialog().control(OrderPointsCmd::kKeepOldData).on = c.keep;
        for (int k = 0; k < c.applies; ++k)
            command.apply();
        const int made = static_cast<int>(committed().size());
        EXPECT_EQ(made, c.linesPerRun > 1 ? c.applies : 0) << c.name;
        EXPECT_EQ(c.ok ? command.ok() : command.cancel(), !c.ok || c.applies == 0 || made > 0)
            << c.name;
        command.finish();
        EXPECT_EQ(command.handlerCount(), 0);
        std::vector<std::string> left;
        for (int k = 0; k < document.objectCount(); ++k)
            left.push_back(document.object(k)->name());
        EXPECT_EQ(left, c.left) << c.name;
        const bool sourceLeft = document.objectCount() > 0 && document.object(0) == source;
        EXPECT_EQ(sourceLeft, c.keep || made == 0) << c.name;
        if (c.ok && made > 0) {
            EXPECT_TRUE(document.object(document.objectCount() - 1)->isScan()) << c.name;
        }
        EXPECT_TRUE(source->isVisible()) << c.name;
        services().setDocument(nullptr);
    }
}

}  // namespace
