/*
 * Checks the module's pools of spare stacks and the mutex class. Int stacks are reused last
 * returned first; paged stacks can also be asked for by size, which picks the spare closest to it
 * among the topmost 21. Returning a stack sets the caller's pointer to null, which is why the
 * tests keep second copies of the addresses. The pools are shared by the whole program, so the
 * fixture empties them before and after each test.
 */
#include "runtime/scratch_pools.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "runtime/nax_mutex.h"
#include "runtime/paged_int_stack.h"

namespace {

// Empties the pools, so that each test starts from none.
class ScratchPoolTest : public ::testing::Test {
protected:
    void SetUp() override { drain(); }
    void TearDown() override { drain(); }
    // Int stacks are taken out and deleted, since returning them would only refill the pool; paged
    // stacks have a function of their own for this.
    static void drain() {
        std::vector<IterStack<int>*> taken;
        while (lumScratchIntStackSpares() > 0)
            taken.push_back(lumTakeScratchIntStack());
        for (IterStack<int>* stack : taken)
            delete stack;
        lumDropScratchPagedStacks();
    }
};

TEST_F(ScratchPoolTest, IntStacksComeBackLastReturnedFirstAndEmpty) {
    IterStack<int>* a = lumTakeScratchIntStack();
    IterStack<int>* b = lumTakeScratchIntStack();
    ASSERT_NE(a, b);
    EXPECT_EQ(a->capacity(), 41);
    b->at(100) = 1;
    b->push(5);
    IterStack<int>* aKept = a;
    IterStack<int>* bKept = b;
    lumReturnScratchIntStack(a);
    lumReturnScratchIntStack(b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(lumScratchIntStackSpares(), 2);

    IterStack<int>* again = lumTakeScratchIntStack();
    EXPECT_EQ(again, bKept);
    EXPECT_EQ(again->count(), 0);
    // Index 100 needed 101 slots, and doubling from 41 goes over 82 to 164.
    EXPECT_EQ(again->capacity(), 164);  // kept its growth
    EXPECT_EQ(lumTakeScratchIntStack(), aKept);
    IterStack<int>* none = nullptr;
    lumReturnScratchIntStack(none);  // nothing
    lumReturnScratchIntStack(again);
    // aKept still holds the address of the stack taken in the comparison above, whose result was
    // not stored.
    IterStack<int>* last = aKept;
    lumReturnScratchIntStack(last);
}

TEST_F(ScratchPoolTest, PagedStacksAndTheSizedBestFit) {
    PagedIntStack* plain = lumTakeScratchPagedStack();
    EXPECT_EQ(plain->slotCount(), 41);
    EXPECT_EQ(plain->table().shift(), 12);
    lumReturnScratchPagedStack(plain);

    // Spares of 41 (bottom), 101, 51, 11 and 200 slots (top).
    std::vector<PagedIntStack*> spares = {lumTakeScratchPagedStack()};
    // The argument is the last index, so the new stacks have 101, 51, 11 and 200 slots. The pool
    // is empty at this point, so each of these has to be made.
    for (int n : {100, 50, 10, 199})
        spares.push_back(lumTakeScratchPagedStackSized(n));
    for (PagedIntStack* s : spares)
        lumReturnScratchPagedStack(s);
    ASSERT_EQ(lumScratchPagedStackSpares(), 5);

    // The distances from 60 are 9 for 51, 19 for 41 and 41 for 101. The closest spare may be
    // smaller than asked for, so a caller cannot count on the slots being there already.
    PagedIntStack* near60 = lumTakeScratchPagedStackSized(59);  // 60 slots: 51 is closest
    EXPECT_EQ(near60->slotCount(), 51);
    EXPECT_EQ(near60->count(), 0);
    PagedIntStack* exact = lumTakeScratchPagedStackSized(40);
    EXPECT_EQ(exact->slotCount(), 41);
    // The others kept their order: 101 below 11 below 200.
    PagedIntStack* top = lumTakeScratchPagedStack();
    EXPECT_EQ(top->slotCount(), 200);
    PagedIntStack* fresh = lumTakeScratchPagedStackSized(5000);
    // Against 5001 slots, 101 is closer than 11. The spare is handed out as it is, neither
    // replaced nor enlarged.
    EXPECT_EQ(fresh->slotCount(), 101);  // the closer of the two left
    for (PagedIntStack* s : {near60, exact, top, fresh}) {
        PagedIntStack* p = s;
        lumReturnScratchPagedStack(p);
    }

    PagedIntStack source;
    for (int i = 1; i <= 70; ++i)
        source.push(i);
    // The copy needs 71 slots with slot 0, whatever the size of the spare it starts from.
    PagedIntStack* copy = lumTakeScratchPagedStackCopy(source);
    EXPECT_EQ(copy->count(), 70);
    EXPECT_EQ(copy->get(70), 70);
    lumReturnScratchPagedStack(copy);
}

TEST_F(ScratchPoolTest, TiesGoToTheSpareNearestTheTopAndOnlyTheTop21Count) {
    std::vector<PagedIntStack*> stacks;
    // The first take makes the pool (returns without one free the stack).
    stacks.push_back(lumTakeScratchPagedStackSized(9));  // 10 slots, below the window
    // k runs from 0 to 20, so the last stack returned, on top of the pool, has 100 slots and the
    // one below it 120.
    for (int k = 0; k < 21; ++k)
        stacks.push_back(new PagedIntStack(k % 2 == 0 ? 99 : 119));  // 100 or 120
    for (PagedIntStack* s : stacks) {
        PagedIntStack* p = s;
        lumReturnScratchPagedStack(p);
    }
    // 22 spares: the bottom one (10 slots) is out of reach; among the equal
    // distances the topmost wins.
    PagedIntStack* small = lumTakeScratchPagedStackSized(9);
    // The 10-slot stack would fit exactly but is the 22nd from the top. Each 100-slot stack is 90
    // away, and the topmost of them is taken.
    EXPECT_EQ(small, stacks.back());
    EXPECT_EQ(small->slotCount(), 100);
    // 110 slots: 120 (now on top) and 100 tie, the top wins.
    PagedIntStack* chosen = lumTakeScratchPagedStackSized(109);
    EXPECT_EQ(chosen, stacks[stacks.size() - 2]);
    // 21 spares left: all in reach.
    PagedIntStack* bottom = lumTakeScratchPagedStackSized(9);
    EXPECT_EQ(bottom, stacks.front());
    lumReturnScratchPagedStack(bottom);
    // These two are still out of the pool, so draining it in TearDown would not reach them.
    delete chosen;
    delete small;
}

TEST_F(ScratchPoolTest, ConcurrentTakesNeverShareAStack) {
    constexpr int kThreads = 6;
    std::vector<std::thread> threads;
    std::vector<std::vector<IterStack<int>*>> seen(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                IterStack<int>* stack = lumTakeScratchIntStack();
                // A stack handed to two threads at once would show up here as not empty, or below
                // as a first value other than t.
                EXPECT_EQ(stack->count(), 0);
                stack->push(t);
                stack->push(round);
                EXPECT_EQ((*stack)[1], t);
                // Sizes from 1 to 200 slots make the search for the closest spare run while other
                // threads take and return stacks.
                PagedIntStack* paged = lumTakeScratchPagedStackSized(round);
                paged->push(t);
                EXPECT_EQ(paged->get(1), t);
                lumReturnScratchPagedStack(paged);
                lumReturnScratchIntStack(stack);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Each thread holds at most one int stack at a time, so no more than six ever had to be made.
    EXPECT_LE(lumScratchIntStackSpares(), kThreads);
}

TEST(NaxMutex, RecursiveAndTryLockFromAnotherThread) {
    NaxMutex mutex;
    mutex.lock();
    EXPECT_TRUE(mutex.tryLock());  // the owner again
    bool other = true;
    // Another thread is needed because the owner may lock again. Joining at once makes sure the
    // answer is written before it is read.
    std::thread([&] { other = mutex.tryLock(); }).join();
    EXPECT_FALSE(other);
    // One unlock for lock() and one for the successful tryLock(); after only the first, the mutex
    // would still be held.
    mutex.unlock();
    mutex.unlock();
    std::thread([&] {
        other = mutex.tryLock();
        // The thread that got the lock has to release it before it ends, or the mutex would be
        // destroyed while locked.
        if (other) mutex.unlock();
    }).join();
    EXPECT_TRUE(other);
}

}  // namespace
