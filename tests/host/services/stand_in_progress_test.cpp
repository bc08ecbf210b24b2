#include "host/services/stand_in_progress.h"

#include <gtest/gtest.h>

#include <thread>

#include "frame/iptr.h"
#include "runtime/lum_progress_frame.h"
#include "support/host_fixture.h"

namespace {

TEST(StandInProgressTest, CancelsFromTheKthUpdateOn) {
    IPtr<StandInProgress> progress(new StandInProgress);
    progress->cancelAtUpdate(3);
    EXPECT_TRUE(progress->update(0.1f));
    EXPECT_TRUE(progress->update(0.2f));
    EXPECT_FALSE(progress->isCancelled());
    EXPECT_FALSE(progress->update(0.3f));
    EXPECT_TRUE(progress->isCancelled());
    EXPECT_FALSE(progress->update(0.4f));
    EXPECT_EQ(progress->updateCount(), 4);
    // The two isCancelled calls are counted; the four updates do not count as polls.
    EXPECT_EQ(progress->cancelPolls(), 2);
    // Zero means no cancel point, and updates succeed again without a reset.
    progress->cancelAtUpdate(0);
    EXPECT_TRUE(progress->update(0.5f));
}

// A reset ends a round: the same cancel point holds again in the next.
TEST(StandInProgressTest, EachRoundCancelsAtTheKthUpdate) {
    IPtr<StandInProgress> progress(new StandInProgress);
    progress->cancelAtUpdate(2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        progress->reset();
        EXPECT_FALSE(progress->isCancelled());
        EXPECT_TRUE(progress->update(0.1f));
        EXPECT_FALSE(progress->update(0.2f));
        EXPECT_TRUE(progress->isCancelled());
    }
}

TEST(StandInProgressTest, CountsUpdatesFromOtherThreads) {
    IPtr<StandInProgress> progress(new StandInProgress);
    progress->update(0.5f);
    std::thread other([&] {
        progress->update(0.6f);
        progress->isCancelled();  // polls are fine on any thread
    });
    other.join();
    // Neither the update on the test's own thread nor the poll on the other one counts.
    EXPECT_EQ(progress->foreignUpdates(), 1);
}

TEST(StandInProgressTest, HostServiceAnswersLumProgress) {
    ScopedHost scoped;
    auto* progress = new StandInProgress;
    scoped.host().addService(INaxProgress::kInterfaceName, progress);
    IPtr<LumProgress> found = LumProgress::fromHost();
    EXPECT_EQ(found.get(), static_cast<LumProgress*>(progress));
    // Raising the frame's low end to 0.5 squeezes the progress into its upper half, so an update
    // of 0.5 is shown as 0.5 + 0.5 * 0.5 = 0.75.
    progress->topFrame()->lo = 0.5f;
    EXPECT_TRUE(progress->update(0.5f));
    EXPECT_FLOAT_EQ(progress->updates().back().shown, 0.75f);
}

}  // namespace
