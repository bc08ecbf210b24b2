/*
 * Tests progress ranges that nest on a stack of frames, each frame covering a part of the overall
 * scale from 0 to 1. A range object pushes a frame when it begins, moves that frame along with
 * step() and removes it with finish() or its destructor. A fraction reported to the progress
 * object is mapped through the top frame, so inner work fills only the part its outer range is
 * running. The range objects find the progress object through the host's service table, which the
 * fixture fills before a test body runs. The tests at the end use a progress object directly,
 * without the host.
 */
#include "runtime/lum_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/query_context.h"
#include "host/services/recording_progress.h"
#include "host/services/stand_in_progress.h"
#include "runtime/lum_progress_bounds.h"
#include "runtime/lum_progress_frame.h"
#include "runtime/lum_progress_infinite.h"
#include "runtime/lum_progress_split.h"
#include "support/host_fixture.h"

namespace {

// Registers a recording progress object as the host's progress service and keeps a plain pointer
// to it for inspection. The base SetUp must come first because the service is added to the host it
// prepares.
class LumProgressTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        progress_ = new StandInProgress;
        host().addService(INaxProgress::kInterfaceName, progress_);
    }

    StandInProgress& progress() { return *progress_; }

    void expectTop(float lo, float hi) {
        const LumProgressFrame* top = progress().topFrame();
        // A failed assertion leaves only this helper and not the calling test; it is there to
        // protect the two reads below.
        ASSERT_NE(top, nullptr);
        EXPECT_FLOAT_EQ(top->lo, lo);
        EXPECT_FLOAT_EQ(top->hi, hi);
    }

    float lastShown() {
        const std::vector<float> shown = progress().shown();
        // -1 lies outside the scale from 0 to 1, so an empty record cannot pass for a displayed
        // value.
        return shown.empty() ? -1.0f : shown.back();
    }

private:
    StandInProgress* progress_ = nullptr;
};

TEST_F(LumProgressTest, SplitIntoFourWalksThePartsAndFinishesTheRoot) {
    LumProgressSplit split(4);
    EXPECT_TRUE(split.isBegun());
    // The depth counts the root frame, so one running range gives 2.
    EXPECT_EQ(progress().depth(), 2);
    expectTop(0.0f, 0.25f);
    // Half of the first quarter: 0 + 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(progress().map(0.5f), 0.125f);

    // A step first reports the end of the part being left and then moves the frame to the next
    // one.
    EXPECT_TRUE(split.step());
    EXPECT_FLOAT_EQ(lastShown(), 0.25f);  // the end of the first part
    expectTop(0.25f, 0.5f);
    EXPECT_TRUE(split.step());
    EXPECT_TRUE(split.step());
    expectTop(0.75f, 1.0f);

    // With no next part to move to, the step still reports the end but leaves the frame where it
    // is.
    const int before = progress().updateCount();
    EXPECT_TRUE(split.step());  // the last part keeps running
    EXPECT_EQ(progress().updateCount(), before + 1);
    EXPECT_FLOAT_EQ(lastShown(), 1.0f);
    expectTop(0.75f, 1.0f);

    // Finishing removes the frame, so the root's whole range is on top again.
    EXPECT_TRUE(split.finish());
    EXPECT_EQ(progress().depth(), 1);
    expectTop(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(lastShown(), 1.0f);
    EXPECT_FALSE(split.begin(2)) << "a split begins once in its life";
    // A repeated finish is harmless, which lets the destructor run after an explicit call.
    EXPECT_TRUE(split.finish());
}

TEST_F(LumProgressTest, SubdivideNestsInsideTheRunningPart) {
    LumProgressSplit outer(4);
    outer.step();
    expectTop(0.25f, 0.5f);
    {
        const float weights[] = {1.0f, 3.0f, 0.0f};
        LumProgressSubdivide inner(weights);
        // The weights 1 and 3 sum to 4, and the zero ends the list. The first part is a quarter of
        // the outer part's width: 0.25 + 0.25 / 4 = 0.3125.
        expectTop(0.25f, 0.3125f);
        EXPECT_TRUE(inner.step());
        EXPECT_FLOAT_EQ(lastShown(), 0.3125f);
        expectTop(0.3125f, 0.5f);
    }  // the destructor finishes the inner range
    // The end shown is that of the outer part, 0.5, and the outer range has not advanced.
    EXPECT_FLOAT_EQ(lastShown(), 0.5f);
    expectTop(0.25f, 0.5f);
    EXPECT_EQ(progress().depth(), 2);
}

// A weight list carries no length and ends at the first weight that is not positive and finite.
// With no usable weight, or with just one, the first part spans the whole range.
TEST_F(LumProgressTest, WeightListsWithoutPartsCoverTheWholeRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<float> weights;
        int parts;
    };
    const Case cases[] = {
        {"zero first", {0.0f}, 0},
        {"negative first", {-2.0f, 5.0f, 0.0f}, 0},
        {"not a number ends the list", {2.0f, nan, 5.0f, 0.0f}, 1},
        {"infinity ends the list", {1.0f, inf, 0.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh root, so the expected bounds do not depend on the case before.
        progress().reset();
        LumProgressSubdivide subdivide(c.weights.data());
        EXPECT_EQ(progress().topFrame()->owner->count, c.parts);
        expectTop(0.0f, 1.0f);
    }
    progress().reset();
    LumProgressSubdivide none(nullptr);
    expectTop(0.0f, 1.0f);
}

// The count is raised to one instead of being refused, so a frame is pushed and step() stays
// usable.
TEST_F(LumProgressTest, SplitOfZeroOrLessRunsOnePartOverTheRange) {
    for (int n : {0, -3}) {
        SCOPED_TRACE(n);
        progress().reset();
        LumProgressSplit split(n);
        EXPECT_TRUE(split.isBegun());
        EXPECT_EQ(progress().depth(), 2);
        expectTop(0.0f, 1.0f);
        EXPECT_TRUE(split.step());
        expectTop(0.0f, 1.0f);
    }
}

TEST_F(LumProgressTest, InfiniteOfOneBehavesAsTwo) {
    LumProgressInfinite infinite(1);
    EXPECT_EQ(infinite.expected(), 2);
    // There are four parts for each expected step, 4 * 2 = 8.
    EXPECT_EQ(infinite.parts(), 8);
    // Part starts follow 1 - exp(-k / 2), divided by its value at k = 8 so that the curve ends at
    // exactly 1. Part 1 starts at 0.3935 / 0.9817, about 0.401, and part 7 at about 0.988, so
    // later parts get ever narrower.
    const float total = 1.0f - std::exp(-4.0f);
    for (int k = 1; k <= 7; ++k) {
        EXPECT_TRUE(infinite.step());
        // The display stands at the start of part k.
        EXPECT_NEAR(progress().topFrame()->lo, (1.0f - std::exp(-k / 2.0f)) / total, 1e-5) << k;
    }
    // After seven steps the last part is running and reaches to the end of the scale.
    expectTop(progress().topFrame()->lo, 1.0f);
    int updates = progress().updateCount();
    for (int k = 8; k <= 9; ++k) {
        EXPECT_TRUE(infinite.step());
        EXPECT_EQ(progress().updateCount(), ++updates) << "step " << k << " reports the end";
        EXPECT_FLOAT_EQ(lastShown(), 1.0f);
    }
    for (int k = 10; k <= 12; ++k)
        EXPECT_TRUE(infinite.step());
    // Work may take more steps than expected, and the display then simply rests at the end.
    EXPECT_EQ(progress().updateCount(), updates) << "later steps change nothing";
    EXPECT_TRUE(infinite.finish());
    EXPECT_EQ(progress().depth(), 1);
}

TEST_F(LumProgressTest, BoundsRunsASubRangeUntilDestroyed) {
    {
        LumProgressBounds bounds(1, 3, 4);
        // Parts 1 to 3 of 4 become 1/4 and 3/4.
        expectTop(0.25f, 0.75f);
        EXPECT_FLOAT_EQ(progress().map(0.5f), 0.5f);
        // The refused call must leave the held range alone; the values shown at destruction
        // confirm it.
        EXPECT_FALSE(bounds.setRange(0.0, 1.0)) << "a range is already held";
    }
    // The end of the sub-range, then the end of the range it was cut from.
    const std::vector<float> shown = progress().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FLOAT_EQ(shown[0], 0.75f);
    EXPECT_FLOAT_EQ(shown[1], 1.0f);
    expectTop(0.0f, 1.0f);
}

TEST_F(LumProgressTest, InvertedOrNotANumberRangesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double lo, hi;
    };
    const Case cases[] = {{"inverted", 0.6, 0.2}, {"nan low", nan, 0.5}, {"nan high", 0.1, nan}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumProgressBounds bounds;
        EXPECT_FALSE(bounds.setRange(c.lo, c.hi));
        // A refused range pushes no frame, so nothing needs to be undone.
        EXPECT_EQ(progress().depth(), 1);
    }
    LumProgressBounds fromParts;
    EXPECT_FALSE(fromParts.setRange(3, 1, 4));
    EXPECT_EQ(progress().depth(), 1);
    // The earlier refusal does not use up the object, which accepts a range now. With n taken as
    // 1, both ends are 1/1, and an empty range of zero width is allowed.
    EXPECT_TRUE(fromParts.setRange(1, 1, 0)) << "n below 1 counts as 1";
    expectTop(1.0f, 1.0f);
}

// Held by pointer so that the destructors can run before the final checks, since they too must
// show nothing.
TEST_F(LumProgressTest, RangeObjectsAfterResetDoNothing) {
    auto split = std::make_unique<LumProgressSplit>(4);
    auto infinite = std::make_unique<LumProgressInfinite>(3);
    auto bounds = std::make_unique<LumProgressBounds>(0.0, 0.5);
    // The root and three nested ranges.
    EXPECT_EQ(progress().depth(), 4);

    progress().reset();
    // Cleared so that the update count below covers only calls made after the reset.
    progress().clearRecord();
    // True means not cancelled, so a caller holding an outdated range goes on with its work.
    EXPECT_TRUE(split->step());
    EXPECT_TRUE(infinite->step());
    EXPECT_TRUE(split->finish());
    EXPECT_TRUE(infinite->finish());
    bounds.reset();
    infinite.reset();
    split.reset();
    EXPECT_EQ(progress().updateCount(), 0);
    EXPECT_EQ(progress().depth(), 1);

    // A frame created after the reset may reuse an old address; it is not
    // mistaken for the old one.
    LumProgressSplit fresh(2);
    EXPECT_EQ(progress().depth(), 2);
}

TEST_F(LumProgressTest, AnInnerRangeOutlivingItsOuterRangeDoesNothing) {
    auto outer = std::make_unique<LumProgressSplit>(2);
    auto inner = std::make_unique<LumProgressSplit>(3);
    EXPECT_EQ(progress().depth(), 3);
    // Finishing a range removes its own frame and those above it, taking the depth from 3 to 1.
    // The inner object must then notice that its frame is gone.
    EXPECT_TRUE(outer->finish());  // out of order: takes the inner frames with it
    EXPECT_EQ(progress().depth(), 1);
    const int updates = progress().updateCount();
    EXPECT_TRUE(inner->step());
    EXPECT_TRUE(inner->finish());
    EXPECT_EQ(progress().updateCount(), updates);
}

TEST_F(LumProgressTest, CancelComesBackFromStepAndFinish) {
    LumProgressSplit split(3);
    // Cancels at the first update, which is the one the next step makes. The cancelled state then
    // persists, so finish() returns false too.
    progress().cancelAtUpdate(1);
    EXPECT_FALSE(split.step());
    EXPECT_TRUE(progress().isCancelled());
    EXPECT_FALSE(split.finish());
}

TEST_F(LumProgressTest, WithoutAProgressObjectNothingIsShown) {
    // A service that does not answer "LumProgress", then no service at all.
    host().addService(INaxProgress::kInterfaceName, new RecordingProgress);
    // The first round has a service of the wrong kind; its last line removes it, so the second
    // round has none.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LumProgressSplit split;
        EXPECT_FALSE(split.begin(3));
        // A begin that found no progress object does not use up the single begin of this range.
        EXPECT_TRUE(split.canBegin());
        EXPECT_TRUE(split.step());
        EXPECT_TRUE(split.finish());
        const float weights[] = {1.0f, 0.0f};
        LumProgressSubdivide subdivide;
        EXPECT_FALSE(subdivide.begin(weights));
        EXPECT_TRUE(subdivide.step());
        LumProgressBounds bounds;
        // Unlike the split and the subdivision, this call and the infinite range's begin() return
        // true even when there is nothing to show.
        EXPECT_TRUE(bounds.setRange(0.2, 0.4));
        LumProgressInfinite infinite;
        EXPECT_TRUE(infinite.begin(5));
        EXPECT_TRUE(infinite.step());
        EXPECT_TRUE(infinite.finish());
        host().removeService(INaxProgress::kInterfaceName);
    }
}

TEST(LumProgressAlone, MapsThroughTheTopFrame) {
    LumProgress progress;
    EXPECT_EQ(progress.depth(), 1);
    EXPECT_FLOAT_EQ(progress.map(0.3f), 0.3f);
    progress.topFrame()->setBounds(0.5, 1.0);  // the frame's own operations need no host
    // 0.5 + 0.5 * (1.0 - 0.5) = 0.75.
    EXPECT_FLOAT_EQ(progress.map(0.5f), 0.75f);
    // Removing the root's owner empties the stack; fractions then pass through unchanged, and
    // reset() puts the root back.
    progress.popThrough(progress.topFrame()->owner);
    EXPECT_EQ(progress.depth(), 0);
    EXPECT_FLOAT_EQ(progress.map(0.3f), 0.3f) << "an empty stack maps nothing";
    EXPECT_TRUE(progress.update(0.5f));
    EXPECT_FALSE(progress.isCancelled());
    EXPECT_TRUE(progress.text().isEmpty());
    progress.reset();
    EXPECT_EQ(progress.depth(), 1);
}

TEST(LumProgressAlone, GlobalCallbackGetsTheUnmappedFraction) {
    LumGlobalCallbackProgress progress;
    EXPECT_TRUE(progress.update(0.5f)) << "no callback";
    struct Seen {
        float fraction = -1.0f;
        int answer = 0;
    } seen;
    // The lambda captures nothing and reaches the record through the user pointer.
    EXPECT_TRUE(progress.setCallback(
        [](float fraction, void* user) {
            auto* s = static_cast<Seen*>(user);
            s->fraction = fraction;
            return s->answer;
        },
        &seen));
    progress.topFrame()->setBounds(0.5, 1.0);
    // The callback's answer 0 makes the update return false, and a nonzero answer makes it return
    // true. Mapping through the frame would have given 0.625, but the callback receives the raw
    // 0.25.
    EXPECT_FALSE(progress.update(0.25f));
    EXPECT_FLOAT_EQ(seen.fraction, 0.25f);
    seen.answer = 7;
    EXPECT_TRUE(progress.update(0.75f));
    EXPECT_FALSE(progress.isCancelled());
}

TEST(LumProgressAlone, AnswersItsNamesInOrder) {
    LumGlobalCallbackProgress progress;
    IterStack<NameEntry> names;
    ASSERT_TRUE(listInterfaceNames(&names, &progress));
    std::vector<std::string> listed;
    // IterStack counts from 1, so the loop includes count() itself.
    for (int i = 1; i <= names.count(); ++i)
        listed.push_back(names[i].name.c_str());
    EXPECT_EQ(listed, (std::vector<std::string>{"LumGlobalCallbackProgress", "LumProgress",
                                                "INaxProgress", "INaxProgress2"}));
    void* found = nullptr;
    EXPECT_TRUE(progress.queryInterface("LumProgress", &found, false));
    EXPECT_EQ(found, static_cast<LumProgress*>(&progress));

    // Built without a part count, so it begins no range and only its names are tested.
    LumProgressSplit split;
    EXPECT_TRUE(split.queryInterface("INaxProgressSplit", &found, false));
    EXPECT_EQ(found, static_cast<INaxProgressSplit*>(&split));
    LumProgressInfinite infinite;
    EXPECT_TRUE(infinite.queryInterface("INaxProgressInfinite", &found, false));
    EXPECT_FALSE(infinite.queryInterface("INaxProgressSplit", &found, false));
}

}  // namespace
