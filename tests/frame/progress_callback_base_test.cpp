/*
 * Runs ProgressCallbackBase against a recording progress service and checks what it sends, when it
 * polls and what it returns. A mixin first fetches its sink from the host, then gets a percent
 * range, which it holds in thousandths. A reported fraction is mapped into that range and sent as
 * a value from 0 to 1 if the position moved; otherwise the service is at most polled for a cancel.
 * The fixture registers the service before each test body, so a mixin can find it. The later tests
 * cover copied settings and the objects that carry the mixin.
 */
#include "frame/progress_callback_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/progress_callback_object.h"
#include "frame/query_context.h"
#include "host/services/recording_progress.h"
#include "support/host_fixture.h"

namespace {

class ProgressTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        progress_ = new RecordingProgress;
        host().addService(INaxProgress::kInterfaceName, progress_);
    }
    RecordingProgress& progress() { return *progress_; }

    // Makes the mixin report into the recording service over a percent range.
    static void startReporting(ProgressCallbackBase& mixin, int startPercent, int endPercent) {
        // The order matters: a range set while there is no sink is ignored, as
        // FreshObjectReportsNothing shows.
        mixin.setProgressSink(true);
        mixin.setRangePercent(startPercent, endPercent);
    }

    static void expectRaw(ProgressCallbackBase& mixin, int start, int end) {
        int s = 0, e = 0, l = 0;
        // getRaw also hands out the last position, which is not compared here.
        mixin.getRaw(s, e, l);
        EXPECT_EQ(s, start);
        EXPECT_EQ(e, end);
    }

private:
    // A plain pointer that the fixture itself never releases. The test that removes the service
    // does not touch it afterwards.
    RecordingProgress* progress_ = nullptr;
};

TEST_F(ProgressTest, FreshObjectReportsNothing) {
    ProgressCallbackBase mixin;
    EXPECT_TRUE(mixin.reportFraction(0.5f));
    EXPECT_TRUE(mixin.beginReport());
    EXPECT_TRUE(mixin.endReport());
    int startPercent = -1, endPercent = -1;
    // The raw range is -1 to 1000 while reporting is off, yet the percent form gives 0 and 0, so
    // the off state does not leak out as a negative percentage.
    mixin.getRangePercent(startPercent, endPercent);
    EXPECT_EQ(startPercent, 0);
    EXPECT_EQ(endPercent, 0);
    EXPECT_EQ(mixin.flags(), ProgressCallbackBase::kCancelCheck);
    // The setters return whether they changed anything, so switching on what is already on gives
    // false.
    EXPECT_FALSE(mixin.setCancelCheck(true)) << "already on";
    EXPECT_FALSE(mixin.enableReporting(true)) << "not quiet";
    mixin.setRangePercent(20, 60);  // a range cannot switch reporting on
    expectRaw(mixin, -1, 1000);
    EXPECT_TRUE(progress().updates().empty());
    EXPECT_EQ(progress().polls(), 0);
}

TEST_F(ProgressTest, HalfOfRange20To60SendsOneUpdateOf04) {
    ProgressCallbackBase mixin;
    startReporting(mixin, 20, 60);
    expectRaw(mixin, 200, 600);
    EXPECT_EQ(mixin.sink(), static_cast<INaxProgress*>(&progress()));
    // The position is 200 + 0.5 * (600 - 200) = 400 thousandths, which is sent as 0.4.
    EXPECT_TRUE(mixin.reportFraction(0.5f));
    ASSERT_EQ(progress().updates().size(), 1u);
    EXPECT_FLOAT_EQ(progress().updates()[0], 0.4f);

    EXPECT_TRUE(mixin.reportFraction(0.5f)) << "the display does not move: only a poll";
    EXPECT_EQ(progress().updates().size(), 1u);
    // One poll for two reports: the first sent an update and did not poll as well.
    EXPECT_EQ(progress().polls(), 1);
}

TEST_F(ProgressTest, RangesAndFractionsAreClamped) {
    struct Case {
        int startPercent, endPercent;
        float fraction;
        int start, end;  // expected part in thousandths
        float sent;      // expected update
    };
    // NaN compares false with everything, so it needs its own case. It has to count as fraction 0,
    // which in 10..50 sends the start, 0.1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In 70..30 the start is pulled down to the end, giving 300..300, while 150..-1 comes out as
    // 1000..1000. Fractions are held to 0..1, so in 10..50 a fraction of -3 sends 0.1 and 7 sends
    // 0.5.
    const Case cases[] = {
        {150, -1, 0.5f, 1000, 1000, 1.0f}, {70, 30, 0.5f, 300, 300, 0.3f},
        {10, 50, -3.0f, 100, 500, 0.1f},   {10, 50, 7.0f, 100, 500, 0.5f},
        {10, 50, nan, 100, 500, 0.1f},     {0, 100, 0.25f, 0, 1000, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.startPercent << ".." << c.endPercent << " x " << c.fraction);
        // All cases share one recording, so it is emptied for the count of one update to hold.
        progress().clearRecord();
        ProgressCallbackBase mixin;
        startReporting(mixin, c.startPercent, c.endPercent);
        expectRaw(mixin, c.start, c.end);
        mixin.setRaw(c.start, c.end, -1);  // last -1: every position is a move
        EXPECT_TRUE(mixin.reportFraction(c.fraction));
        ASSERT_EQ(progress().updates().size(), 1u);
        EXPECT_FLOAT_EQ(progress().updates()[0], c.sent);
    }
}

TEST_F(ProgressTest, SetRangeClampsStoredValues) {
    ProgressCallbackBase a;
    startReporting(a, 150, -1);
    expectRaw(a, 1000, 1000);
    ProgressCallbackBase b;
    startReporting(b, 70, 30);
    expectRaw(b, 300, 300);
    int startPercent = 0, endPercent = 0;
    // Reading back gives the adjusted range, not the arguments: 300 thousandths are 30 percent,
    // and the 70 is gone.
    b.getRangePercent(startPercent, endPercent);
    EXPECT_EQ(startPercent, 30);
    EXPECT_EQ(endPercent, 30);
}

TEST_F(ProgressTest, ReportWithoutAPositiveCountReportsTheStart) {
    for (int n : {0, -5}) {
        progress().clearRecord();
        ProgressCallbackBase mixin;
        startReporting(mixin, 40, 80);
        mixin.setRaw(400, 800, -1);
        // report(i, n) means the fraction i / n. A count of 0 or less gives none, so the start of
        // 400..800 is sent as 0.4 and nothing is divided by zero.
        EXPECT_TRUE(mixin.report(3, n));
        ASSERT_EQ(progress().updates().size(), 1u) << n;
        EXPECT_FLOAT_EQ(progress().updates()[0], 0.4f) << n;
    }
    ProgressCallbackBase mixin;
    startReporting(mixin, 0, 100);
    EXPECT_TRUE(mixin.report(1, 4));
    // The record still holds the update from the loop above, so only the newest one is looked at:
    // 1 / 4 of 0..1000 is 250.
    EXPECT_FLOAT_EQ(progress().updates().back(), 0.25f);
}

TEST_F(ProgressTest, CancelledUpdateStopsAndAbortsOnlyWithCancelChecking) {
    for (bool checking : {true, false}) {
        SCOPED_TRACE(checking ? "cancel checking on" : "cancel checking off");
        progress().setCancelling(false);
        ProgressCallbackBase mixin;
        startReporting(mixin, 0, 100);
        mixin.setCancelCheck(checking);
        EXPECT_TRUE(mixin.beginReport());
        progress().setCancelling(true);
        // The update itself brings back the cancel, so the answer is false in both modes. Only the
        // aborted flag depends on cancel checking.
        EXPECT_FALSE(mixin.reportFraction(0.3f));
        EXPECT_EQ(mixin.isAborted(), checking);

        // A report that does not move: polls only with cancel checking.
        const int pollsBefore = progress().polls();
        // With checking on, the aborted flag gives false at once. With it off, the position is
        // unchanged and nothing is asked, so the answer is true.
        EXPECT_EQ(mixin.reportFraction(0.3f), !checking);
        EXPECT_EQ(progress().polls(), pollsBefore) << "an aborted object answers without asking";

        progress().setCancelling(false);
        mixin.beginReport();
        EXPECT_FALSE(mixin.isAborted()) << "beginReport clears the aborted flag";
    }
}

TEST_F(ProgressTest, PollThatSeesACancelAborts) {
    ProgressCallbackBase mixin;
    startReporting(mixin, 0, 100);
    EXPECT_TRUE(mixin.reportFraction(0.5f));
    progress().setCancelling(true);
    // The position is still 500, so no update is sent and only the poll can notice the cancel.
    EXPECT_FALSE(mixin.reportFraction(0.5f));
    EXPECT_TRUE(mixin.isAborted());
    EXPECT_TRUE(mixin.isCancelled());

    // Both settings have to change: a flag left at aborted would make the next report fail
    // whatever the cancel check says.
    mixin.setAborted(false);
    mixin.setCancelCheck(false);
    const int polls = progress().polls();
    EXPECT_TRUE(mixin.reportFraction(0.5f)) << "without cancel checking nothing is asked";
    EXPECT_EQ(progress().polls(), polls);
}

TEST_F(ProgressTest, QuietObjectSendsNothingButStillAnswersIsCancelled) {
    ProgressCallbackBase mixin;
    startReporting(mixin, 0, 100);
    EXPECT_TRUE(mixin.enableReporting(false));
    EXPECT_FALSE(mixin.enableReporting(false));
    EXPECT_TRUE(mixin.beginReport());
    EXPECT_TRUE(mixin.reportFraction(0.7f));
    EXPECT_TRUE(progress().updates().empty());
    progress().setCancelling(true);
    EXPECT_TRUE(mixin.isCancelled());
}

TEST_F(ProgressTest, BeginAndEndSendTheWholeRange) {
    ProgressCallbackBase mixin;
    startReporting(mixin, 20, 60);
    EXPECT_TRUE(mixin.beginReport());
    EXPECT_TRUE(mixin.reportFraction(1.0f));
    EXPECT_TRUE(mixin.endReport());
    // The begin and end marks ignore the range and send 0 and 1. Only the fraction is mapped: 200
    // + 1.0 * 400 = 600, sent as 0.6.
    const std::vector<float> sent = progress().updates();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FLOAT_EQ(sent[0], 0.0f);
    EXPECT_FLOAT_EQ(sent[1], 0.6f);
    EXPECT_FLOAT_EQ(sent[2], 1.0f);
}

TEST_F(ProgressTest, CopiesAndCopiedSettings) {
    ProgressCallbackBase source;
    startReporting(source, 10, 90);
    // Makes the flags differ from those of a new object, so the comparisons below prove that they
    // were copied.
    source.enableReporting(false);

    EXPECT_EQ(source.copySettings(nullptr), nullptr);
    EXPECT_EQ(source.copySettings(&source), &source);
    expectRaw(source, 100, 900);

    ProgressCallbackBase target;
    target.copySettingsFrom(&source);
    expectRaw(target, 100, 900);
    EXPECT_EQ(target.flags(), source.flags());
    EXPECT_EQ(target.sink(), source.sink());

    // Unlike copySettingsFrom, the copy constructor takes over the flags and the sink but not the
    // range, which is back at its off value.
    ProgressCallbackBase copy(source);
    expectRaw(copy, -1, 1000);
    EXPECT_EQ(copy.flags(), source.flags());
    EXPECT_EQ(copy.sink(), source.sink());
}

TEST_F(ProgressTest, WithoutAProgressServiceTheSinkStaysEmpty) {
    // The service has to go before setProgressSink looks for it. The mixin then acts as if it had
    // no sink: reports return true and send nothing.
    host().removeService(INaxProgress::kInterfaceName);
    ProgressCallbackBase mixin;
    mixin.setProgressSink(true);
    EXPECT_EQ(mixin.sink(), nullptr);
    EXPECT_TRUE(mixin.reportFraction(0.5f));
    EXPECT_FALSE(mixin.isCancelled());
    mixin.setProgressSink(false);
    expectRaw(mixin, -1, 1000);
}

// An algorithm that takes its progress settings from its input.
class Algorithm : public INaxProgressObject {
public:
    bool queryInterface(const char* name, void* context, bool flag) override {
        // The own name is tried first, then the base's chain with this object passed in, which
        // puts the base second in the list with Algorithm as its owner.
        return queryInterfaceClass(name, context, this, className()) ||
               INaxProgressObject::queryInterface(name, context, this, flag);
    }
    const char* className() const override { return "Algorithm"; }
};

TEST_F(ProgressTest, ProgressObjectAnswersItsNameAndPassesSettingsOn) {
    IPtr<INaxProgressObject> input(new INaxProgressObject);
    IPtr<Algorithm> algorithm(new Algorithm);
    input->setProgressSink(true);
    input->setRangePercent(50, 100);

    QueryCast<INaxProgressObject> found(static_cast<INaxUnknown*>(algorithm.get()));
    EXPECT_EQ(found.get(), static_cast<INaxProgressObject*>(algorithm.get()));
    QueryCast<INaxProgressObject> inputPart(static_cast<INaxUnknown*>(input.get()));
    ASSERT_TRUE(inputPart);
    // copySettings writes from the object into its argument, the opposite direction to
    // copySettingsFrom. The range 50..100 arrives as 500..1000.
    inputPart->copySettings(algorithm.get());
    expectRaw(*algorithm, 500, 1000);

    IterStack<NameEntry> names;
    ASSERT_TRUE(listInterfaceNames(&names, algorithm.get()));
    // Entries 1 and 2 are read next, so a shorter list must end the test here.
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names[1].name, "Algorithm");
    EXPECT_EQ(names[2].name, "INaxProgressObject");
    EXPECT_EQ(names[2].isClass, 1);
    EXPECT_EQ(names[2].owner, "Algorithm");
}

TEST_F(ProgressTest, PlainProgressObjectCarriesTheMixin) {
    ProgressCallbackObject object;
    object.setProgressSink(true);
    EXPECT_TRUE(object.reportFraction(1.0f));
    // Copying the whole object follows the mixin's rule: the sink is kept and the range starts
    // over.
    ProgressCallbackObject copy(object);
    expectRaw(copy, -1, 1000);
    EXPECT_EQ(copy.sink(), object.sink());
}

}  // namespace
