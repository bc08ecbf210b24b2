/*
 * Drives a sampling command through a recording host, with a logging sampler standing in for the
 * real one, and compares the logged lines with the expected ones in order. The fixture registers
 * the sampler's factory and adds two point objects, so a request that reaches both objects appears
 * twice in the log. A command is attached, started, given applies or view events, ended by ok or
 * cancel, and then finished. Logs are cleared between steps where a comparison should cover one
 * step alone. The enabling test needs no fixture and asks the command directly with a prepared
 * state.
 */
#include "commands/gen_random_sample_cmd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "command_harness.h"
#include "frame/query_context.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_script_args.h"
#include "host/document/stand_in_script_factory.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_random_sampler.h"

using namespace command_test;

namespace {

using Lines = std::vector<std::string>;

// A random sampler that logs what the command asks of it and keeps half of
// its candidates.
class LoggingRandomSampler : public virtual IPointRandomSampler {
public:
    // The cast picks the interface part of the object before the matcher sees it; with virtual
    // inheritance that part can have another address than the object itself.
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IPointRandomSampler*>(this),
                                  IPointRandomSampler::kInterfaceName);
    }
    const char* className() const override { return "LoggingRandomSampler"; }
    // The comma operator runs the void log call first and then yields true, so the command sees
    // every request here succeed.
    bool setCandidates(BitVector*, bool) override { return log("setCandidates"), true; }
    bool attach(INaxUnknown* object) override {
        // A null object gets a line of its own, so an attach without an object cannot pass for a
        // real one in a comparison.
        return log(object ? "attach" : "attach null"), true;
    }
    bool setSelectionObject(INaxUnknown* object) override {
        return log(object ? "region" : "region null"), true;
    }
    bool selectCandidates(bool on) override {
        return log(std::string("all ") + (on ? "1" : "0")), true;
    }
    bool apply(double fraction) override {
        char text[32];
        // The %g format drops trailing zeros: 0.25 is logged as "apply 0.25" and 1.0 as "apply 1",
        // which is how the expected lines spell them.
        std::snprintf(text, sizeof text, "apply %g", fraction);
        return log(text), true;
    }
    void reset() override { log("reset"); }
    void finish() override { log("finish"); }
    // A fixed share makes the dialog's value predictable: two samplers at 0.5 have the mean 0.5,
    // shown as 50 percent.
    double keptFraction() override { return 0.5; }

    // The out pointer is converted to the interface type before it becomes a void pointer, because
    // no base adjustment is possible afterwards. The returned pointer names the same object
    // through its other base.
    static INaxUnknown* create(void** iface) {
        auto* sampler = new LoggingRandomSampler;
        *iface = static_cast<IPointRandomSampler*>(sampler);
        return sampler;
    }

private:
    // The prefix lets logLines("sampler") pick these lines out of the host log, which the
    // renderer, selector and settings share.
    static void log(const std::string& line) { hostLog().add("sampler " + line); }
};

class RandomSampleLife : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // Registered before any test attaches a command, so that a lookup by this interface name
        // finds the logging sampler.
        host().addServiceFactory(IPointRandomSampler::kInterfaceName,
                                 &LoggingRandomSampler::create);
        first_ = makePoints(20);
        second_ = makePoints(30);
        // Only the second object starts with a selection. The life test relies on this difference
        // to see finish clear one object and leave the other alone.
        second_->selectedBits()->set(3);
        addObject(first_.get());
        addObject(second_.get());
    }
    void TearDown() override {
        first_.release();
        second_.release();
        CommandTest::TearDown();
    }

    IPtr<INaxPoints> first_, second_;
};

// Each row sets at most one flag, so a wrong answer points at a single condition. Recording a
// macro does not disable the command, and a null state answers false.
TEST(RandomSampleEnabled, NeedsPointsAndNoCommandOrSection) {
    struct Case {
        const char* flag;  // set besides the defaults, or null
        const char* type;
        bool enabled;
    };
    const Case cases[] = {
        {nullptr, "Point", true},           {"inCommand", "Point", false},
        {"sectionCurrent", "Point", false}, {"allObjectsEmpty", "Point", false},
        {nullptr, "Scan", false},           {"recordingMacro", "Point", true},
    };
    GenRandomSampleCmd command;
    for (const Case& c : cases) {
        StandInCommandState state;
        state.setActive(c.type, 2);
        if (c.flag) state.setFlag(c.flag, true);
        // A null flag is replaced by an empty text, since streaming a null char pointer is
        // undefined.
        EXPECT_EQ(command.isEnabled(&state), c.enabled) << (c.flag ? c.flag : "") << " " << c.type;
    }
    EXPECT_FALSE(command.isEnabled(nullptr));
}

TEST_F(RandomSampleLife, BuildsTheDialog) {
    GenRandomSampleCmd command;
    EXPECT_STREQ(command.text()->utf8(), "Random Sample");
    attach(command, true);
    command.buildDialog(&dialog());
    // The layout is compared as a whole, so an added, missing or reordered control fails here.
    EXPECT_EQ(dialog().layout(),
              (Lines{"setReceiver", "beginGroup 0 ", "beginGroup 1 Settings",
                     "addEdit Percentage 0 Percentage", "endGroup", "endGroup"}));
    EXPECT_EQ(dialog().control(0).min, 0.0);
    EXPECT_EQ(dialog().control(0).max, 100.0);
    // This is the value straight after building; start replaces it with the kept share.
    EXPECT_EQ(dialog().getDouble(0), 1.0);
}

TEST_F(RandomSampleLife, StartApplyOkFinish) {
    GenRandomSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_EQ(logLines("sampler"), (Lines{"sampler attach", "sampler attach"}));
    EXPECT_EQ(dialog().getDouble(0), 50.0) << "the mean kept share, times 100";
    EXPECT_EQ(logLines("renderer"), Lines{"renderer redraw 0"});

    clearLogs();
    dialog().enterDouble(0, 25.0);
    EXPECT_TRUE(dialog().press(StandInDialog::kApplyButton));
    // The typed 25 is divided by 100 and passed to each sampler. The redraw and the settings
    // notice come once, after both samplers, not once per object.
    EXPECT_EQ(hostLog().lines(),
              (Lines{"sampler apply 0.25", "sampler apply 0.25", "renderer redraw 0",
                     "settings notice 0 Document/ModelInfo"}));
    // Object changes are recorded by the container and not in the host log, so they are compared
    // separately.
    EXPECT_EQ(logLines("objectChanged", container().calls()),
              (Lines{"objectChanged object1 0", "objectChanged object2 0"}));

    clearLogs();
    EXPECT_TRUE(command.ok());
    // Each sampler is finished before the change of its own object is closed, and only then does
    // the next object follow. The container's edit ends with 1 here, and with 0 after a cancel.
    EXPECT_EQ(hostLog().lines(), (Lines{"busy begin", "sampler finish", "object 1 endChange 0",
                                        "sampler finish", "object 2 endChange 0", "busy end"}));
    EXPECT_EQ(container().calls().back(), "endEdit 1");

    clearLogs();
    // Selecting everything gives finish something to clear in the first object, and shows that the
    // second keeps all 30 points, not just the bit it started with.
    first_->selectAll();
    second_->selectAll();
    command.finish();
    EXPECT_EQ(first_->selectedCount(), 0) << "had no selection at start: cleared again";
    EXPECT_EQ(second_->selectedCount(), 30) << "had a selection: left alone";
    EXPECT_EQ(logLines("sampler"), Lines{}) << "released, nothing more asked";
    EXPECT_EQ(logLines("settings"), Lines{"settings notice 0 Document/ModelInfo"});
    EXPECT_EQ(hostLog().lines().back(), "renderer redraw 0");

    // A second life builds a fresh list.
    clearLogs();
    ASSERT_TRUE(command.start());
    // Two attach lines rather than four show that the samplers of the first life are no longer in
    // the list.
    EXPECT_EQ(logLines("sampler"), (Lines{"sampler attach", "sampler attach"}));
    command.cancel();
    command.finish();
}

TEST_F(RandomSampleLife, ApplyPassesOnlyPercentagesFrom0To100) {
    GenRandomSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    // NaN compares false with both bounds, so a check that merely looks for values below 0 or
    // above 100 would let it through.
    for (double typed : {150.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        clearLogs();
        dialog().setDouble(0, typed, 0);
        command.apply();
        EXPECT_TRUE(hostLog().lines().empty()) << typed;
    }
    // The upper bound itself is accepted: 100 / 100 gives the fraction 1.
    dialog().setDouble(0, 100.0, 0);
    command.apply();
    EXPECT_EQ(logLines("sampler"), (Lines{"sampler apply 1", "sampler apply 1"}));
    command.cancel();
    command.finish();
}

TEST_F(RandomSampleLife, CancelRestoresUnderItsBusyText) {
    GenRandomSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    command.apply();
    clearLogs();
    EXPECT_TRUE(command.cancel());
    // Cancel resets both samplers and does not call finish on them, which would show as further
    // lines here.
    EXPECT_EQ(hostLog().lines(), (Lines{"busy begin Restoring initial state...", "sampler reset",
                                        "sampler reset", "busy end"}));
    EXPECT_EQ(logLines("objectChanged", container().calls()),
              (Lines{"objectChanged object1 0", "objectChanged object2 0"}));
    EXPECT_EQ(container().calls().back(), "endEdit 0");
    command.finish();
}

TEST_F(RandomSampleLife, PaintingAndViewEventsGoToTheSelectionTool) {
    GenRandomSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    IPtr<RecordingSceneNode> region(new RecordingSceneNode("region"));
    services().selector().setRegion(region.get());
    // Counted after the selector has been given the region, so its own hold is included. The two
    // releases below fetch the region four times, once per object each, and the count must come
    // back to this value.
    const int held = region->refCount();
    clearLogs();
    TestEvent plain(0), shifted(0, 1);
    command.onMouseDown(&plain);
    command.onMouseMove(&plain);
    command.onMouseUp(&plain);
    command.onMouseUp(&shifted);
    // The plain release asks for selectionOf 1 and the shifted one for selectionOf 0. Both hand a
    // region to each sampler and redraw once, inside one busy pair.
    EXPECT_EQ(hostLog().lines(),
              (Lines{"selector press 0 -1 0", "selector drag", "busy begin", "selector release",
                     "selector selectionOf 1", "sampler region", "selector selectionOf 1",
                     "sampler region", "renderer redraw 0", "busy end", "busy begin",
                     "selector release", "selector selectionOf 0", "sampler region",
                     "selector selectionOf 0", "sampler region", "renderer redraw 0", "busy end"}));
    EXPECT_EQ(region->refCount(), held) << "each region released after use";

    for (int code : {257, 259, 42}) {
        clearLogs();
        // The -1 is a marker: it turns into 50 if the command shows the kept share again, and
        // stays if the event changed nothing.
        dialog().setDouble(0, -1.0, 0);
        TestEvent event(code);
        command.onEvent(&event);
        const std::string all = code == 257 ? "sampler all 1" : "sampler all 0";
        if (code == 42) {
            EXPECT_EQ(hostLog().lines(), Lines{"selector handleEvent 42"});
            EXPECT_EQ(dialog().getDouble(0), -1.0);
        } else {
            // The selector sees the event first in every case; 257 then selects all candidates,
            // 259 selects none, and 42 goes no further.
            EXPECT_EQ(hostLog().lines(),
                      (Lines{"selector handleEvent " + std::to_string(code), "busy begin", all, all,
                             "renderer redraw 0", "busy end"}));
            EXPECT_EQ(dialog().getDouble(0), 50.0);
        }
    }
    command.cancel();
    command.finish();
}

TEST_F(RandomSampleLife, UnexpectedControlIdIsAsserted) {
    GenRandomSampleCmd command;
    attach(command);
    // The valid id comes first, so the empty report list shows that the later report stems from id
    // 3 and not from number changes in general.
    command.onNumberChanged(0, 5.0, 0);
    EXPECT_TRUE(asserts().reports().empty());
    command.onNumberChanged(3, 5.0, 0);
    ASSERT_EQ(asserts().reports().size(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "id == Percentage");
    EXPECT_EQ(asserts().reports()[0].file, "gen/gensamplecmd");
}

TEST_F(RandomSampleLife, DeclaresRunsAndRecordsItsScript) {
    auto* factory = new StandInScriptFactory;
    host().addService(IScriptFactory::kInterfaceName, factory);
    GenRandomSampleCmd command;
    ASSERT_NE(command.declareScript(), nullptr);
    const auto& declared = factory->command("random_sample")->parameters()->declarations();
    ASSERT_EQ(declared.size(), 1u);
    EXPECT_EQ(declared[0].name, "percentage");
    EXPECT_EQ(declared[0].type, "real");
    EXPECT_EQ(declared[0].required, 1);
    // The default lies outside 0 to 100, the range that apply and script runs accept.
    EXPECT_EQ(std::get<double>(declared[0].defaultValue), -1.0);

    attach(command, true);
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    args->put("percentage", 25.0);
    EXPECT_TRUE(command.runScript(args.get(), 0, 0));
    // One runScript call covers the whole life from attach to finish, without start or ok being
    // called here.
    EXPECT_EQ(logLines("sampler"),
              (Lines{"sampler attach", "sampler attach", "sampler apply 0.25", "sampler apply 0.25",
                     "sampler finish", "sampler finish"}));
    EXPECT_EQ(logLines("", container().calls()).front(), "beginScriptRun");
    EXPECT_FALSE(container().runOpen());

    IPtr<StandInScriptArgs> recorded(new StandInScriptArgs);
    EXPECT_TRUE(command.recordScript(recorded.get()));
    // The recorded value is the percentage, 25, not the fraction 0.25 that the samplers received.
    EXPECT_EQ(std::get<double>(recorded->values().at("percentage")), 25.0);
}

// Each value lies outside 0 to 100 or is no number. One command serves for all of them, so a
// refusal must leave it able to take the next call, and the empty logs at the end cover every
// attempt together.
TEST_F(RandomSampleLife, InvalidPercentagesAreRefusedBeforeTheRun) {
    GenRandomSampleCmd command;
    attach(command, true);
    for (double percentage : {-0.5, 100.5, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("percentage", percentage);
        EXPECT_FALSE(command.runScript(args.get(), 0, 0)) << percentage;
    }
    EXPECT_FALSE(command.runScript(nullptr, 0, 0));
    EXPECT_TRUE(container().calls().empty()) << "no run begun";
    EXPECT_TRUE(hostLog().lines().empty()) << "nothing attached";
}

}  // namespace
