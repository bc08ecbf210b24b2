// Curvature Sample through the recording container: start ranks every
// object and applies 100 %, an object whose ranking failed gets no sampler
// and is left alone, a failure on every object makes start answer false
// with no sampler left, apply, OK and cancel reach the samplers, and the
// script form refuses a bad percentage before anything runs.

#include "commands/gen_curvature_sample_cmd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "command_harness.h"
#include "frame/query_context.h"
#include "host/document/recording_status_bar.h"
#include "host/document/stand_in_script_args.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_curvature_sampler.h"

using namespace command_test;

namespace {

using Lines = std::vector<std::string>;

// A curvature sampler that logs what the command asks of it; the ranking
// fails (percentage -1) on objects of at most `failingSize` points.
class LoggingCurvatureSampler : public virtual IPointCurvatureSampler {
public:
    // Static because the command gets its samplers from the factory, so a test has no instance to
    // configure beforehand. With -1 no object fails, since no point count is that low.
    static inline int failingSize = -1;

    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IPointCurvatureSampler*>(this),
                                  IPointCurvatureSampler::kInterfaceName);
    }
    const char* className() const override { return "LoggingCurvatureSampler"; }
    bool setCandidates(BitVector*, bool) override { return true; }
    // Answers true even for an object whose ranking fails, so the command can learn of the failure
    // only from percentage(). With failingSize 20, a 20 point object fails and a 30 point one does
    // not.
    bool attach(INaxUnknown* object) override {
        QueryCast<INaxPoints> points(object);
        failed_ = points && points->pointCount() <= failingSize;
        log("attach");
        return true;
    }
    // The good value 40 differs from the 100 that start must show, so a dialog filled from the
    // sampler would be noticed.
    double percentage() override { return failed_ ? -1.0 : 40.0; }
    bool setPercentage(float percent) override {
        char text[32];
        // %g drops trailing zeros: 25.0 is logged as "sample 25", the form the expected lines use.
        std::snprintf(text, sizeof text, "sample %g", percent);
        return log(text), true;
    }
    void reset() override { log("restore"); }
    void finish() override { log("commit"); }

    // Hands out the same object twice: through `iface` as the exact interface type, and as
    // INaxUnknown through the return value. The cast matters because a void pointer keeps no type,
    // and the address of a base can differ from that of the whole object.
    static INaxUnknown* create(void** iface) {
        auto* sampler = new LoggingCurvatureSampler;
        *iface = static_cast<IPointCurvatureSampler*>(sampler);
        return sampler;
    }

private:
    static void log(const std::string& line) { hostLog().add("sampler " + line); }
    bool failed_ = false;
};

class CurvatureSampleLife : public CommandTest {
protected:
    // The static failingSize outlives a test, so it is set back here. The sizes 20 and 30 let a
    // test fail the first object alone (20) or both (30).
    void SetUp() override {
        CommandTest::SetUp();
        LoggingCurvatureSampler::failingSize = -1;
        host().addServiceFactory(IPointCurvatureSampler::kInterfaceName,
                                 &LoggingCurvatureSampler::create);
        first_ = makePoints(20);
        second_ = makePoints(30);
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

TEST_F(CurvatureSampleLife, StartAppliesEverythingThenApplyAndOk) {
    GenCurvatureSampleCmd command;
    EXPECT_STREQ(command.text()->utf8(), "Curvature Sample");
    attach(command);
    // A progress left at 70 makes the reset to 0 visible below.
    services().statusBar().setProgress(70);
    ASSERT_TRUE(command.start());
    // Both attach lines come before the first sample line: all objects are ranked before any of
    // them is thinned.
    EXPECT_EQ(logLines("sampler"), (Lines{"sampler attach", "sampler attach", "sampler sample 100",
                                          "sampler sample 100"}));
    EXPECT_EQ(dialog().getDouble(0), 100.0);
    // The ranking's progress is over: start leaves the progress line empty.
    EXPECT_EQ(services().statusBar().calls().back(), "resetProgress 0");
    EXPECT_EQ(services().statusBar().progress(), 0);

    clearLogs();
    dialog().enterDouble(0, 25.0);
    EXPECT_TRUE(dialog().press(StandInDialog::kApplyButton));
    EXPECT_EQ(logLines("sampler"), (Lines{"sampler sample 25", "sampler sample 25"}));
    clearLogs();
    EXPECT_TRUE(command.ok());
    EXPECT_EQ(logLines("sampler"), (Lines{"sampler commit", "sampler commit"}));
}

TEST_F(CurvatureSampleLife, AFailedRankingLeavesThatObjectAlone) {
    LoggingCurvatureSampler::failingSize = 20;
    GenCurvatureSampleCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    // Sampler numbers start at 1, and the failed object keeps its number with a null sampler, so
    // the second object is still number 2.
    EXPECT_EQ(command.sampler(1), nullptr);
    EXPECT_NE(command.sampler(2), nullptr);
    // The failed sampler is reset right after its attach, before the next object is ranked.
    EXPECT_EQ(logLines("sampler"),
              (Lines{"sampler attach", "sampler restore", "sampler attach", "sampler sample 100"}));
    clearLogs();
    EXPECT_TRUE(command.cancel());
    // One restore, from the second object: the sampler given up during start is not called again.
    EXPECT_EQ(logLines("sampler"), Lines{"sampler restore"});
}

TEST_F(CurvatureSampleLife, FailingEverywhereEndsTheCommand) {
    LoggingCurvatureSampler::failingSize = 30;
    GenCurvatureSampleCmd command;
    attach(command);
    EXPECT_FALSE(command.start());
    EXPECT_EQ(command.sampler(1), nullptr);
    EXPECT_EQ(command.sampler(2), nullptr);
    EXPECT_EQ(logLines("sampler"),
              (Lines{"sampler attach", "sampler restore", "sampler attach", "sampler restore"}));
}

TEST_F(CurvatureSampleLife, ScriptRefusesABadPercentage) {
    GenCurvatureSampleCmd command;
    attach(command);
    // One value below the range, one above it, and NaN, which compares false with both bounds and
    // so slips through a plain "less than 0 or greater than 100" test.
    for (double bad : {-1.0, 100.5, std::numeric_limits<double>::quiet_NaN()}) {
        StandInScriptArgs args;
        args.setReal(LumCString::borrowed("percentage"), bad);
        EXPECT_FALSE(command.runScript(&args, 0, 0)) << bad;
    }
    // Not even an attach is logged, so the refusal comes before the ranking.
    EXPECT_TRUE(logLines("sampler").empty());
}

}  // namespace
