/*
 * Tests the thread class and the primitives around it: the recursive critical section, the event
 * and two kinds of barrier. Most tests hold a second thread in a known state by an atomic flag or
 * a lock, check what the object answers, and then let the thread go and join it. Plain members
 * written by a thread are read only after that join, which makes the reads well defined.
 */
#include "runtime/nax_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "runtime/nax_barrier.h"
#include "runtime/nax_critical_section.h"
#include "runtime/nax_event.h"
#include "runtime/step_barrier.h"
#include "runtime/thread_seam.h"

namespace {

using namespace std::chrono_literals;

// go starts out true, so run() ends at once unless a test clears it first to keep the thread
// alive.
class FlagThread : public NaxThreadClass {
public:
    void run() override {
        ran = true;
        wasCurrent = isCurrentThread();
        while (!go.load())
            std::this_thread::yield();
    }
    std::atomic<bool> go{true};
    bool ran = false;
    bool wasCurrent = false;
};

TEST(NaxThreadTest, StartsRunsAndJoins) {
    FlagThread thread;
    EXPECT_FALSE(thread.join()) << "nothing to join yet";
    // join() answers false when no thread is held, while joinIfRunning() counts the same state as
    // success.
    EXPECT_TRUE(thread.joinIfRunning());
    // Keeps the thread spinning, so that the checks up to the release meet a thread that is
    // certainly running.
    thread.go = false;
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.isCurrentThread());
    EXPECT_FALSE(thread.start()) << "a thread is still held";
    EXPECT_FALSE(thread.kill());
    EXPECT_FALSE(thread.suspend());
    EXPECT_FALSE(thread.isSuspended());
    EXPECT_TRUE(thread.resume());
    thread.go = true;
    EXPECT_TRUE(thread.joinIfRunning());
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(thread.ran);
    EXPECT_TRUE(thread.wasCurrent);
    EXPECT_FALSE(thread.join());

    ASSERT_TRUE(thread.start()) << "a joined thread object starts again";
    EXPECT_TRUE(thread.join());
}

// The work of a thread that outlives the start of its object's destruction
// touches no member of the object (its derived part is gone by the time the
// base destructor joins).
std::atomic<bool> gSlowBegan{false};
std::atomic<bool> gSlowFinished{false};

class SlowThread : public NaxThreadClass {
public:
    void run() override {
        gSlowBegan = true;
        std::this_thread::sleep_for(5ms);
        gSlowFinished = true;
    }
};

TEST(NaxThreadTest, DestructorJoinsARunningThread) {
    gSlowBegan = false;
    gSlowFinished = false;
    {
        SlowThread slow;
        ASSERT_TRUE(slow.start());
        // Destruction may begin only after run() has been entered: once the derived part is gone,
        // the virtual call would no longer reach SlowThread::run.
        while (!gSlowBegan.load())
            std::this_thread::yield();
    }
    EXPECT_TRUE(gSlowFinished.load());
}

TEST(NaxThreadTest, RefusedStartAnswersFalse) {
    thread_seam::setStartRefusal([](const NaxThreadClass*) { return true; });
    FlagThread thread;
    EXPECT_FALSE(thread.start());
    EXPECT_FALSE(thread.isRunning());
    // The refusal is global and would otherwise affect the tests that follow.
    thread_seam::restore();
    EXPECT_FALSE(thread.ran);
}

TEST(NaxCriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
    NaxCriticalSection section;
    section.enter();
    EXPECT_TRUE(section.tryEnter()) << "the owner enters again";
    std::atomic<bool> otherGotIn{true};
    // The attempt needs a thread of its own, since on the owner's thread it would succeed again.
    std::thread other([&] {
        otherGotIn = section.tryEnter();
        if (otherGotIn) section.leave();
    });
    other.join();
    EXPECT_FALSE(otherGotIn.load());
    // Two entries need two leaves before another thread can get in.
    section.leave();
    section.leave();

    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                std::lock_guard lock(section);
                // A plain int, so the total of 4 times 1000 relies on the section excluding the
                // other threads.
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 4000);
}

TEST(NaxEventTest, ManualAndAutoReset) {
    NaxEvent none;
    none.wait();  // no handle: returns at once
    EXPECT_FALSE(none.isSignalled());
    EXPECT_FALSE(none.set());

    NaxEvent manual;
    // The first argument selects manual reset and the second the initial state.
    manual.create(true, true);
    EXPECT_TRUE(manual.isSignalled());
    EXPECT_TRUE(manual.isSignalled()) << "stays signalled";
    manual.reset();
    EXPECT_FALSE(manual.waitFor(1));

    NaxEvent automatic;
    automatic.create(false, false);
    EXPECT_FALSE(automatic.isSignalled());
    automatic.set();
    // On an automatic event this query is itself a wait that takes the signal, so asking twice
    // gives two different answers.
    EXPECT_TRUE(automatic.isSignalled());
    EXPECT_FALSE(automatic.isSignalled()) << "taken by the first wait";

    std::thread setter([&] {
        std::this_thread::sleep_for(2ms);
        automatic.set();
    });
    automatic.wait();
    setter.join();

    std::atomic<bool> released{false};
    std::thread waiter([&] {
        manual.wait();
        released = true;
    });
    // Works in either order: a waiter already blocked is released, and one that comes later finds
    // no handle and returns at once.
    manual.close();  // releases the waiter
    waiter.join();
    EXPECT_TRUE(released.load());
    EXPECT_FALSE(manual.isCreated());
}

TEST(StepBarrierTest, ParticipantsMoveInLockstep) {
    constexpr int kThreads = 3, kSteps = 40;
    StepBarrier barrier(kThreads);
    std::atomic<int> stepsDone[kThreads] = {};
    std::atomic<bool> apart{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int s = 1; s <= kSteps; ++s) {
                // The step is stored before arriving. Past the barrier another thread may already
                // be at s + 1, so the check looks for lower values, not for unequal ones.
                stepsDone[t].store(s);
                barrier.arrive(t);
                // Past the barrier of step s, everybody has reached step s.
                for (int j = 0; j < kThreads; ++j)
                    if (stepsDone[j].load() < s) apart = true;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(apart.load());
    EXPECT_FALSE(barrier.arrive(kThreads));
    EXPECT_FALSE(barrier.arrive(-1));
}

TEST(StepBarrierTest, NobodyWaitsForAParticipantThatLeft) {
    StepBarrier barrier(2);
    // Without this call the arrivals of participant 0 below would wait for a partner that never
    // comes.
    barrier.leave(1);
    for (int s = 0; s < 5; ++s)
        EXPECT_TRUE(barrier.arrive(0));
    barrier.reset(0);
    EXPECT_EQ(barrier.count(), 2) << "a count below 1 keeps the count";
    barrier.reset(1);
    EXPECT_EQ(barrier.count(), 1);
    EXPECT_TRUE(barrier.arrive(0));
    EXPECT_EQ(StepBarrier(0).count(), 1);
}

class CountingBarrier : public NaxBarrier {
public:
    // Turns false on the call that brings polls up to stopAt; the high default keeps it true for
    // ordinary waits.
    bool poll() override { return ++polls < stopAt; }
    bool complete() override {
        ++completes;
        return true;
    }
    int polls = 0;
    int stopAt = 1000;
    int completes = 0;
};

TEST(NaxBarrierTest, WaitsForArrivalsAndCompletesOnAFalsePoll) {
    CountingBarrier barrier;
    barrier.setCount(2);
    std::thread a([&] { barrier.arrive(); });
    std::thread b([&] { barrier.arrive(); });
    // Two arrivals bring the count from 2 to 0, so the wait ends without complete() being called.
    barrier.waitUntil(0);
    a.join();
    b.join();
    EXPECT_EQ(barrier.count(), 0);
    EXPECT_EQ(barrier.completes, 0);

    barrier.setCount(1);
    barrier.stopAt = barrier.polls + 1;  // the next poll answers false
    std::atomic<bool> returned{false};
    // Nobody arrives in this part, so repeated signals wake the waiter to poll. A single signal
    // could come before the wait has begun.
    std::thread signaller([&] {
        while (!returned.load()) {
            barrier.signal();
            std::this_thread::sleep_for(200us);
        }
    });
    barrier.waitUntil(0);  // ends at the false poll although nobody arrived
    returned = true;
    signaller.join();
    EXPECT_EQ(barrier.completes, 1);
    EXPECT_EQ(barrier.count(), 1);
}

}  // namespace
