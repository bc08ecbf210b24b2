#include "host/services/stand_in_memory_manager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/nax_mm_array.h"
#include "runtime/nax_mm_manager.h"
#include "support/paged_fixture.h"

namespace {

using NaxMM::Block;
using MemoryManagerTest = PagedTest;

struct Record {
    double v[3];
};

TEST_F(MemoryManagerTest, OfferedAsTheHostsManager) {
    EXPECT_EQ(NaxMM::manager(), static_cast<NaxMM::INaxMManager*>(&memoryManager()));
    EXPECT_EQ(memoryManager().coreLimit(), 1 << 20);
    memoryManager().setLimits(100, 200);
    EXPECT_EQ(memoryManager().coreLimit(), 100);
    EXPECT_EQ(memoryManager().swapLimit(), 200);
}

TEST_F(MemoryManagerTest, TriplesAndLargeBlocksAndTheCounters) {
    NaxMM::Array<int> ints(100);
    // The block asked for is returned, not the first of its unit; the chain runs 3, 4, 5 and ends
    // in null.
    NaxMM::Block* b = memoryManager().createBlock(&ints, 4, 1);  // the triple 3..5
    ASSERT_EQ(b, ints.block(4));
    EXPECT_EQ(ints.block(3)->next, b);
    EXPECT_EQ(b->next, ints.block(5));
    EXPECT_EQ(ints.block(5)->next, nullptr);
    EXPECT_EQ(ints.block(0), nullptr);
    EXPECT_EQ(static_cast<char*>(b->data) - static_cast<char*>(ints.block(3)->data), 8192);
    // A block of 8192 bytes holds 2048 ints, so the triple holds 6144 in a row, and index 6143
    // from block 3 is the last int of block 5, zero in a new unit.
    EXPECT_EQ(static_cast<int*>(ints.block(3)->data)[6143], 0);

    NaxMM::Array<Record> records(100);
    records.set(5, Record{{1, 2, 3}});
    EXPECT_EQ(records.block(0)->next, nullptr);

    // Units are counted, not blocks: the triple is one and the block of records the other.
    EXPECT_EQ(memoryManager().coreInUse_, 2);
    EXPECT_EQ(memoryManager().reserved_, 2);
    EXPECT_EQ(memoryManager().swapInUse(), 0);
    memoryManager().unloadBlock(ints.block(5), 1, 0);  // the whole unit goes
    EXPECT_EQ(ints.block(3)->data, nullptr);
    EXPECT_EQ(memoryManager().coreInUse_, 1);
    EXPECT_EQ(memoryManager().swapInUse(), 1);

    // Passing false brings the unit back without its stored contents: the memory holds the fill
    // byte instead, and the statistics count the load.
    memoryManager().loadBlock(ints.block(3), false);
    EXPECT_EQ(static_cast<unsigned char*>(ints.block(5)->data)[0],
              StandInMemoryManager::kUnreadFill);
    EXPECT_EQ(memoryManager().stats().loadsWithoutContents, 1);

    memoryManager().freeBlock(&ints.blocks(), 3, 8192);
    EXPECT_EQ(ints.block(4), nullptr);
    EXPECT_EQ(memoryManager().freedBlocks().size(), 3u);
    // Freeing by the first block's index takes all three blocks; the unit of the records is what
    // remains.
    EXPECT_EQ(memoryManager().liveUnits(), 1);
}

TEST_F(MemoryManagerTest, ReleaseMemoryGivesBackTheLeastRecentlyUsedUnit) {
    NaxMM::Array<int> a(10), b(10);
    a.set(0, 1);
    b.set(0, 2);
    // Without this, b would be the more recent, as it was written last, and a would be given back
    // instead.
    memoryManager().touchBlock(a.block(0));  // a is now the more recent
    EXPECT_TRUE(memoryManager().releaseMemory());
    EXPECT_EQ(b.block(0)->data, nullptr);
    EXPECT_NE(a.block(0)->data, nullptr);

    memoryManager().enterParallelSection();
    EXPECT_EQ(memoryManager().parallelSections_, 1);
    EXPECT_FALSE(memoryManager().releaseMemory());  // never under running workers
    EXPECT_FALSE(memoryManager().unloadEverything());
    memoryManager().leaveParallelSection();
    EXPECT_EQ(memoryManager().parallelSections_, 0);

    EXPECT_TRUE(memoryManager().releaseMemory());
    EXPECT_FALSE(memoryManager().releaseMemory());  // nothing resident left
    // Reading brings an unloaded unit back with its contents, so both values survive the releases.
    EXPECT_EQ(a.get(0), 1);
    EXPECT_EQ(b.get(0), 2);
    // Four calls were made, but the one refused in the parallel section and the one that found
    // nothing are not counted.
    EXPECT_EQ(memoryManager().stats().releases, 2);
}

TEST_F(MemoryManagerTest, UnitsLeftByAnArrayAreFreedWithIt) {
    {
        NaxMM::Array<int> array(100000);
        // A step of 1000 is shorter than the 2048 ints of a block, so every block of the array
        // gets written.
        for (int i = 0; i < array.size(); i += 1000)
            array.set(i, i);
        memoryManager().unloadEverything();
        EXPECT_EQ(memoryManager().storedUnits(), memoryManager().liveUnits());
    }
    EXPECT_EQ(memoryManager().liveUnits(), 0);
    EXPECT_EQ(memoryManager().storedUnits(), 0);
    EXPECT_EQ(memoryManager().coreInUse_, 0);
}

// Threads that each create, unload, reload and free the blocks of their own
// arrays meet only inside the manager.
TEST_F(MemoryManagerTest, ThreadSafeUnderConcurrentArrays) {
    constexpr int kThreads = 6;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while earlier threads still run.
        // Adding it to the values makes a block mixed up between threads show.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                NaxMM::Array<int> own(30000);
                for (int i = 0; i < own.size(); i += 777)
                    own.set(i, i + t);
                own.release();
                for (int i = 0; i < own.size(); i += 777)
                    ASSERT_EQ(own.get(i), i + t);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(memoryManager().liveUnits(), 0);
}

}  // namespace
