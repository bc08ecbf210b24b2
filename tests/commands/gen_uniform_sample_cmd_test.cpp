/*
 * Drives GenUniformSampleCmd through its dialog, mouse, keyboard and script entry points, with a
 * sampler that only logs its calls. SetUp registers that sampler as a service factory, and its
 * lines go into the same host log as those of the cursor, the markers and the renderer, so a test
 * can compare the order across them. The container measures 4.0, and the sampler gets the typed
 * spacing divided by that measure. The usual order of calls is attach, start, ok or cancel, then
 * finish; a command destroyed while started leaves an assert report.
 */
#include "commands/gen_uniform_sample_cmd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>

#include "command_harness.h"
#include "frame/query_context.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_script_args.h"
#include "host/document/stand_in_script_factory.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_uniform_sampler.h"

using namespace command_test;

namespace {

using Lines = std::vector<std::string>;

// What the logging sampler's sample answers.
bool gSampleAnswer = true;

// A uniform sampler that logs what the command asks of it.
class LoggingUniformSampler : public virtual IPointUniformSampler {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IPointUniformSampler*>(this),
                                  IPointUniformSampler::kInterfaceName);
    }
    const char* className() const override { return "LoggingUniformSampler"; }
    bool setCandidates(BitVector*, bool) override { return log("setCandidates"), true; }
    // A null object gets a line of its own, so an expected "sampler attach" also proves that the
    // command passed an object.
    bool attach(INaxUnknown* object) override {
        return log(object ? "attach" : "attach null"), true;
    }
    bool sample(double spacing) override {
        // %g drops trailing zeros, which is why the expected lines read "sample 0.25" and "sample
        // 0.5". At %g's six significant digits the text fits the buffer.
        char text[48];
        std::snprintf(text, sizeof text, "sample %g", spacing);
        log(text);
        return gSampleAnswer;
    }
    void reset() override { log("reset"); }
    void finish() override { log("finish"); }

    // The factory hands out one object through two pointers. The cast to the interface has to come
    // before the pointer turns into void*, because with a virtual base the interface may lie at
    // another address than the object itself.
    static INaxUnknown* create(void** iface) {
        auto* sampler = new LoggingUniformSampler;
        *iface = static_cast<IPointUniformSampler*>(sampler);
        return sampler;
    }

private:
    static void log(const std::string& line) { hostLog().add("sampler " + line); }
};

class GridSampleLife : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The flag is a global and outlives a test. ScriptRunAnswersTheSampleResult ends with it
        // false, so without this line a later test would start with a failing sampler.
        gSampleAnswer = true;
        host().addServiceFactory(IPointUniformSampler::kInterfaceName,
                                 &LoggingUniformSampler::create);
        points_ = makePoints(50);
        addObject(points_.get());
        // Every expected sample value follows from this measure: a spacing of 1.0 is sampled as
        // 1.0 / 4.0 = 0.25, and 2.0 as 0.5.
        container().measureValue = 4.0;
        command_ = std::make_unique<GenUniformSampleCmd>();
    }
    void TearDown() override {
        // The command goes first, while the points it was attached to and the harness still exist.
        // After DestroyedWhileStartedIsReported the pointer is already null and the reset does
        // nothing.
        command_.reset();
        points_.release();
        CommandTest::TearDown();
    }

    GenUniformSampleCmd& command() { return *command_; }
    // Attaches the command and starts it.
    void started() {
        attach(command());
        // A failed ASSERT leaves only this helper; the calling test would still run on.
        ASSERT_TRUE(command().start());
        // Drops the lines of attach and start, so the tests that follow see only what their own
        // calls cause.
        clearLogs();
    }

    IPtr<INaxPoints> points_;
    std::unique_ptr<GenUniformSampleCmd> command_;
};

// An active Point type is not enough: the command also needs the single object flag, and it stays
// disabled while another command is running, even with both present.
TEST(GridSampleEnabled, NeedsOneActivePointObject) {
    GenUniformSampleCmd command;
    StandInCommandState state;
    state.setActive("Point", 2);
    EXPECT_FALSE(command.isEnabled(&state));
    state.setFlag("singleObjectActive", true);
    EXPECT_TRUE(command.isEnabled(&state));
    state.setFlag("inCommand", true);
    EXPECT_FALSE(command.isEnabled(&state));
}

TEST_F(GridSampleLife, MakesItsMarkersAndBuildsTheDialog) {
    EXPECT_STREQ(command().text()->utf8(), "Grid Sample");
    attach(command(), true);
    // The numbers in this layout are the control ids used in the other tests: 0 is the spacing, 1
    // the check group for defining it by selection, 2 and 3 the radio items for the first and
    // second point.
    command().buildDialog(&dialog());
    EXPECT_EQ(
        dialog().layout(),
        (Lines{"setReceiver", "beginGroup 0 ", "beginGroup 1 Settings", "addEdit Size 0 Spacing",
               "beginSection", "beginCheckGroup Selection 1 Define Spacing by Selection",
               "beginIndent", "addRadioItem FirstPoint 2 Define First Point",
               "addRadioItem SecondPoint 3 Define Second Point", "endIndent", "endGroup",
               "endSection", "endGroup", "endGroup"}));
}

TEST_F(GridSampleLife, StartProposesTheSpacingAndAttaches) {
    // Selected before start so that the count after finish can show that the user's selection
    // survives the command.
    points_->selectedBits()->set(2);
    attach(command());
    ASSERT_TRUE(command().start());
    EXPECT_EQ(dialog().layout().back(), "prepare 1");
    // The full list fixes the order across all sources: the spacing is estimated before the
    // sampler is attached, and the markers are cleared and added to the object's node before they
    // are hidden.
    EXPECT_EQ(hostLog().lines(),
              (Lines{"spacing points", "spacing 1", "sampler attach", "markers clear",
                     "node object addChild markers", "cursor push 1", "node markers setVisible 0",
                     "cursor set 4"}));
    EXPECT_EQ(logLines("sampler"), Lines{"sampler attach"});
    EXPECT_EQ(logLines("node"),
              (Lines{"node object addChild markers", "node markers setVisible 0"}));
    EXPECT_EQ(logLines("cursor"), (Lines{"cursor push 1", "cursor set 4"}));
    EXPECT_EQ(logLines("measure", container().calls()), Lines{"measure 2"});
    EXPECT_EQ(dialog().getDouble(0), 0.5) << "the host's estimate";
    // The allowed spacing scales with the measure: from a millionth of it, here 0.000004, up to
    // the whole measure, 4.0.
    EXPECT_EQ(dialog().control(0).min, 4.0 * 1e-6);
    EXPECT_EQ(dialog().control(0).max, 4.0);
    EXPECT_FALSE(dialog().getBool(1));
    EXPECT_TRUE(dialog().getBool(2));
    // Both radio items are disabled while the check group is off, even though the first one is
    // already chosen.
    EXPECT_FALSE(dialog().isControlEnabled(2, -30000));
    EXPECT_FALSE(dialog().isControlEnabled(3, -30000));

    clearLogs();
    command().finish();
    // The pop matches the push that start made, so the cursor stack is as deep as before the
    // command.
    EXPECT_EQ(hostLog().lines(),
              (Lines{"cursor pop", "settings notice 0 Document/ModelInfo", "renderer redraw 0"}));
    EXPECT_EQ(points_->selectedCount(), 1) << "finish never clears the user's selection";
    EXPECT_TRUE(asserts().reports().empty());
}

// Zero, negative, NaN and infinite measures cannot serve as a divisor for the spacing. Start has
// to refuse them before it attaches the sampler or pushes a cursor, since a refused start is not
// followed by finish here.
TEST_F(GridSampleLife, StartRefusesAMeasureThatIsNoLength) {
    for (double measure : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        container().measureValue = measure;
        attach(command());
        EXPECT_FALSE(command().start()) << measure;
        EXPECT_TRUE(logLines("sampler").empty()) << "nothing attached";
        EXPECT_TRUE(logLines("cursor").empty());
    }
    // With a valid measure back in place, only the missing current object can cause this last
    // refusal.
    container().measureValue = 4.0;
    container().current = nullptr;
    EXPECT_FALSE(command().start()) << "no current object";
}

TEST_F(GridSampleLife, ApplySamplesOncePerSpacing) {
    started();
    dialog().setDouble(0, 1.0, 0);
    command().apply();
    command().apply();
    // Two applies with the same spacing give one sample: the command remembers the value it
    // sampled last, and the second call logs nothing at all.
    EXPECT_EQ(hostLog().lines(),
              (Lines{"busy begin abortable Performing uniform sample, Esc to abort...",
                     "sampler sample 0.25", "busy end", "renderer redraw 0",
                     "settings notice 0 Document/ModelInfo"}));
    clearLogs();
    gSampleAnswer = false;
    dialog().setDouble(0, 2.0, 0);
    command().apply();
    EXPECT_EQ(logLines("sampler"), Lines{"sampler sample 0.5"});
    command().apply();
    // The log was not cleared between the two applies, so the list holds one line from each.
    EXPECT_EQ(logLines("sampler"), (Lines{"sampler sample 0.5", "sampler sample 0.5"}))
        << "a failed sample makes the next apply sample again";
    clearLogs();
    gSampleAnswer = true;
    for (double typed : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        dialog().setDouble(0, typed, 0);
        command().apply();
    }
    EXPECT_TRUE(hostLog().lines().empty()) << "a spacing that is no length is not sampled";
    dialog().setDouble(0, 2.0, 0);
    command().apply();
    // Both earlier samples at 2.0 failed, so 2.0 still does not count as applied and is sampled
    // here, again as 2.0 / 4.0 = 0.5.
    EXPECT_EQ(logLines("sampler"), Lines{"sampler sample 0.5"});
    command().cancel();
    command().finish();
}

TEST_F(GridSampleLife, OkCommitsAndCancelRestores) {
    started();
    dialog().setDouble(0, 1.0, 0);
    command().apply();
    clearLogs();
    EXPECT_TRUE(command().ok());
    // Ok would sample first if the spacing had changed. Here it only finishes the sampler and
    // reports the object's change, and the edit is closed with 1, where cancel closes it with 0.
    EXPECT_EQ(hostLog().lines(), (Lines{"sampler finish", "object 1 endChange 0",
                                        "settings notice 0 Document/ModelInfo"}))
        << "the spacing was applied already";
    EXPECT_EQ(container().calls().back(), "endEdit 1");
    command().finish();

    // The same command object is attached and started a second time, which works because finish
    // ended the first run.
    started();
    EXPECT_TRUE(command().cancel());
    // Cancel resets the sampler instead of finishing it, and does so even though nothing was
    // sampled in this run.
    EXPECT_EQ(hostLog().lines(),
              (Lines{"busy begin Restoring initial state...", "sampler reset", "busy end"}));
    EXPECT_EQ(container().calls().back(), "endEdit 0");
    command().finish();
}

TEST_F(GridSampleLife, TwoPickedPointsSetTheSpacing) {
    started();
    dialog().toggle(1, true);
    EXPECT_EQ(
        hostLog().lines(),
        (Lines{"markers clear", "renderer redraw 0", "node markers setVisible 1", "cursor set 15",
               "busy prompt Left: Define first point | Space Bar: Switch to defining "
               "second point"}));
    EXPECT_TRUE(dialog().isControlEnabled(2, -30000));
    EXPECT_FALSE(dialog().isControlEnabled(3, -30000)) << "no point placed yet";

    TestEvent space(296), up(0);
    clearLogs();
    command().onEvent(&space);
    EXPECT_TRUE(hostLog().lines().empty()) << "no point placed: the space bar does nothing";

    // The hits are used in order, one per mouse up, so both can be queued ahead.
    services().pick().queueHit(NaxVector(1, 1, 1));
    services().pick().queueHit(NaxVector(4, 5, 1));
    command().onMouseUp(&up);
    EXPECT_EQ(dialog().selectedRadio(2), 3) << "now the second point";
    EXPECT_EQ(dialog().getDouble(0), 0.5) << "one point: the spacing stays";
    EXPECT_TRUE(dialog().isControlEnabled(3, -30000));
    command().onMouseUp(&up);
    // The spacing is the distance between the two points: the differences are 3, 4 and 0, so the
    // square root of 9 + 16 gives 5. The first pick alone cannot change it.
    EXPECT_EQ(dialog().getDouble(0), 5.0);
    EXPECT_EQ(dialog().selectedRadio(2), 2) << "back to the first point";
    EXPECT_EQ(logLines("markers setMarker"), (Lines{"markers setMarker 0", "markers setMarker 1"}));

    // With a point placed the space bar now switches between the two radio items, and the prompt
    // changes with the choice.
    command().onEvent(&space);
    EXPECT_EQ(dialog().selectedRadio(2), 3);
    EXPECT_EQ(logLines("busy prompt").back(),
              "busy prompt Left: Define second point | Space Bar: Switch to defining first point");

    clearLogs();
    dialog().enterDouble(0, 0.75);
    EXPECT_FALSE(dialog().getBool(1)) << "typing a spacing ends the definition by selection";
    // Leaving the definition by selection hides the markers and brings back cursor 4, the one that
    // start had set.
    EXPECT_EQ(hostLog().lines(),
              (Lines{"node markers setVisible 0", "cursor set 4", "renderer redraw 0"}));
    clearLogs();
    command().onMouseUp(&up);
    command().onEvent(&space);
    EXPECT_TRUE(hostLog().lines().empty()) << "off: picks and the space bar do nothing";
    command().cancel();
    command().finish();
}

TEST_F(GridSampleLife, ScriptRunAnswersTheSampleResult) {
    auto* factory = new StandInScriptFactory;
    host().addService(IScriptFactory::kInterfaceName, factory);
    ASSERT_NE(command().declareScript(), nullptr);
    const auto& declared = factory->command("uniform_sample")->parameters()->declarations();
    ASSERT_EQ(declared.size(), 1u);
    EXPECT_EQ(declared[0].name, "size");
    EXPECT_EQ(declared[0].type, "real");
    EXPECT_EQ(declared[0].required, 1);

    attach(command(), true);
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    args->put("size", 2.0);
    // A script run does the whole sequence in one call: it attaches the sampler, samples at 2.0 /
    // 4.0 and finishes.
    EXPECT_TRUE(command().runScript(args.get(), 0, 0));
    EXPECT_EQ(logLines("sampler"),
              (Lines{"sampler attach", "sampler sample 0.5", "sampler finish"}));
    IPtr<StandInScriptArgs> recorded(new StandInScriptArgs);
    EXPECT_TRUE(command().recordScript(recorded.get()));
    // The recorded value is the size as given, not the fraction of 0.5 that went to the sampler,
    // so a recorded script can be run again as it is.
    EXPECT_EQ(std::get<double>(recorded->values().at("size")), 2.0);

    clearLogs();
    gSampleAnswer = false;
    EXPECT_FALSE(command().runScript(args.get(), 0, 0)) << "a failed sample fails the run";
    // The sampler is finished even after a failed sample; the failure shows only in the return
    // value.
    EXPECT_EQ(logLines("sampler"),
              (Lines{"sampler attach", "sampler sample 0.5", "sampler finish"}));
}

TEST_F(GridSampleLife, InvalidSizesAreRefusedBeforeTheRun) {
    attach(command(), true);
    for (double size : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("size", size);
        EXPECT_FALSE(command().runScript(args.get(), 0, 0)) << size;
    }
    // The size is checked before anything else, so a refused run opens no edit that would need
    // closing.
    EXPECT_TRUE(container().calls().empty()) << "no run begun";
    EXPECT_TRUE(hostLog().lines().empty()) << "nothing attached";
}

TEST_F(GridSampleLife, DestroyedWhileStartedIsReported) {
    started();
    // Neither cancel nor finish has run, so the command still holds its sampler. The check in its
    // destructor fails and is recorded as a single report.
    command_.reset();
    ASSERT_EQ(asserts().reports().size(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "!sampler_");
    EXPECT_EQ(asserts().reports()[0].file, "gen/genuniformsamplecmd");
}

}  // namespace
