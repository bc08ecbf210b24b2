/*
 * Exercises a paged array whose elements live in blocks that are created on first write and that a
 * memory manager can unload and reload. Blocks are created in units, either three small blocks
 * together or one large block. The size and the block table are separate: writes may land beyond
 * the size and grow the table, while get reads zero there. Many tests clear the manager's records,
 * perform one step and then read its counters, so the order of calls within a test matters.
 */
#include "runtime/nax_mm_array.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "support/paged_fixture.h"

namespace {

using NaxMM::Array;
using NaxMM::Block;

// The records take 12, 24, 28 and 8 bytes: three sizes that are no power of two and get 24576-byte
// blocks, and one that is and gets 8192-byte blocks.
struct Point12 {
    int x, y, z;
};
struct Point24 {
    double x, y, z;
};
struct Record28 {
    int v[7];
};
struct Record8 {
    int a, b;
};

using PagedArrayTest = PagedTest;

// Indices of the non-null slots of an array's block table.
std::vector<int> existingBlocks(const NaxMM::ArrayBase& array) {
    std::vector<int> found;
    // A non-null slot means that the block has been created, whether or not its data is in memory
    // at the moment.
    for (int bi = 0; bi < array.blocks().count(); ++bi)
        if (array.block(bi)) found.push_back(bi);
    return found;
}

TEST_F(PagedArrayTest, BlockGeometryOfTheInstances) {
    struct Case {
        int elemsPerBlock, blockBytes, sizeForOne;
    };
    const Case cases[] = {
        {Array<unsigned char>::kElemsPerBlock, Array<unsigned char>::kBlockBytes,
         Array<unsigned char>(1).size()},
        {Array<unsigned short>::kElemsPerBlock, Array<unsigned short>::kBlockBytes,
         Array<unsigned short>(1).size()},
        {Array<int>::kElemsPerBlock, Array<int>::kBlockBytes, Array<int>(1).size()},
        {Array<double>::kElemsPerBlock, Array<double>::kBlockBytes, Array<double>(1).size()},
        {Array<Record8>::kElemsPerBlock, Array<Record8>::kBlockBytes, Array<Record8>(1).size()},
        {Array<Point12>::kElemsPerBlock, Array<Point12>::kBlockBytes, Array<Point12>(1).size()},
        {Array<Point24>::kElemsPerBlock, Array<Point24>::kBlockBytes, Array<Point24>(1).size()},
        {Array<Record28>::kElemsPerBlock, Array<Record28>::kBlockBytes, Array<Record28>(1).size()},
    };
    // With 8192-byte blocks the size rounds up to three blocks, with 24576-byte blocks to one.
    // Record28 does not divide evenly: 877 * 28 = 24556, which leaves 20 bytes of the block
    // unused.
    const Case expected[] = {{8192, 8192, 3 * 8192}, {4096, 8192, 3 * 4096}, {2048, 8192, 6144},
                             {1024, 8192, 3072},     {3072, 24576, 3072},    {2048, 24576, 2048},
                             {1024, 24576, 1024},    {877, 24576, 877}};
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(cases[k].elemsPerBlock, expected[k].elemsPerBlock) << k;
        EXPECT_EQ(cases[k].blockBytes, expected[k].blockBytes) << k;
        EXPECT_EQ(cases[k].sizeForOne, expected[k].sizeForOne) << k;
    }
    Array<int> ints(10000);
    // 10000 elements need 5 blocks of 2048, rounded up to two triples: 6 * 2048 = 12288.
    EXPECT_EQ(ints.size(), 12288);
    EXPECT_EQ(ints.blockCount(), 6);
    EXPECT_EQ(Array<int>(0).size(), 0);
}

TEST_F(PagedArrayTest, ZeroIntoAMissingBlockCreatesNothing) {
    Array<int> array(5000);
    array.set(10, 0);
    array.set(4000, 0);
    // A missing block already reads as zero, so storing a zero there needs no memory.
    EXPECT_EQ(memoryManager().stats().creates, 0);
    EXPECT_EQ(array.get(10), 0);
    EXPECT_EQ(*array.at(4000), 0);
    EXPECT_TRUE(existingBlocks(array).empty());

    array.set(10, 7);  // one unit: the whole first triple
    EXPECT_EQ(memoryManager().stats().creates, 1);
    EXPECT_EQ(existingBlocks(array), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(array.get(10), 7);
    EXPECT_EQ(array.get(11), 0);  // created blocks start zero
    EXPECT_EQ(array.get(6143), 0);
    EXPECT_EQ(array.get(6144), 0);  // beyond the size
}

TEST_F(PagedArrayTest, TripleSharesOneUnitAndWritesMarkTheirBlockDirty) {
    Array<int> array(6144);
    // Element 2048 is the first of block 1. The write creates the whole triple but marks only that
    // block dirty.
    array[2048] = 1;
    Block* first = array.block(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->next, array.block(1));
    ASSERT_EQ(first->next->next, array.block(2));
    // The three blocks are linked through next and lie back to back in one allocation, 8192 bytes
    // apart.
    EXPECT_EQ(static_cast<char*>(array.block(1)->data) - static_cast<char*>(first->data), 8192);
    EXPECT_EQ(array.block(1)->dirty, 1);
    EXPECT_EQ(first->dirty, 0);
    EXPECT_EQ(array.get(2048), 1);
    EXPECT_EQ(first->dirty, 0);  // reads never mark
}

TEST_F(PagedArrayTest, ShrinkFreesTheBlocksBeyondTheNewCount) {
    Array<int> array(10000);
    ASSERT_EQ(array.size(), 12288);
    array.set(5, 1);
    array.set(7000, 2);  // block 3
    memoryManager().clearRecords();

    // 3000 elements need 2 blocks, rounded up to one triple, so blocks 0 to 2 stay and 3 to 5 are
    // freed.
    array.resize(3000, false);
    EXPECT_EQ(array.size(), 6144);
    std::vector<int> freed;
    for (const auto& f : memoryManager().freedBlocks())
        freed.push_back(f.index);
    EXPECT_EQ(freed, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(existingBlocks(array), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(array.get(5), 1);
    EXPECT_EQ(array.get(7000), 0);

    array.resize(0, false);  // every block goes
    EXPECT_EQ(memoryManager().liveUnits(), 0);
    EXPECT_EQ(array.size(), 0);
}

TEST_F(PagedArrayTest, BlocksWrittenBeyondTheSizeAreFreedBySizeAndDestructor) {
    {
        Array<int> array(10);
        // Index 100000 lies in block 48 and 300000 in block 146. They belong to different triples,
        // hence two units.
        array[100000] = 5;  // no size check: the table grows
        array.set(300000, 6);
        EXPECT_EQ(memoryManager().liveUnits(), 2);
        EXPECT_EQ(array.get(100000), 0);  // beyond the size reads zero
    }
    // The destructor has to go through the whole table; stopping at the size would leave both
    // units alive.
    EXPECT_EQ(memoryManager().liveUnits(), 0);

    Array<int> array(10);
    array[100000] = 5;
    array.set(1, 1);
    // Sizes 10 and 5 both round to one triple, so a shortcut for an unchanged block count would
    // miss the stray unit.
    array.resize(5, false);  // same block count, but the stray triple goes
    EXPECT_EQ(memoryManager().liveUnits(), 1);
    array.resize(0, false);
    EXPECT_EQ(memoryManager().liveUnits(), 0);
}

TEST_F(PagedArrayTest, GrowthKeepsEveryExistingBlock) {
    Array<int> array(10);
    array[7000] = 9;  // block 3, beyond the size 6144
    // Growing brings the stray block inside the size, so its 9 becomes visible to get instead of
    // being freed or cleared.
    array.resize(10000, false);
    EXPECT_EQ(array.size(), 12288);
    EXPECT_EQ(array.get(7000), 9);
    EXPECT_EQ(memoryManager().liveUnits(), 1);
}

TEST_F(PagedArrayTest, NegativeIndicesReadZeroAndWritesGoToASink) {
    Array<int> array(100);
    array.set(0, 3);
    EXPECT_EQ(array.get(-1), 0);
    EXPECT_EQ(array.get(-2049), 0);
    EXPECT_EQ(*array.at(-1), 0);

    // The three reads above reported nothing; the single report comes from this request for a
    // writable reference.
    int& sink = array[-5];
    EXPECT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "i >= 0");
    EXPECT_NE(&sink, array.at(-5));
    sink = 77;  // must not reach the zero element that reads rely on
    EXPECT_EQ(*array.at(-5), 0);
    EXPECT_EQ(*array.at(1 << 30), 0);
    EXPECT_EQ(array.get(50000), 0);

    // set reports the negative index too and drops the value: element 0 keeps its 3 and no unit is
    // added.
    array.set(-3, 4);
    EXPECT_EQ(asserts().count(), 2u);
    EXPECT_EQ(array.get(0), 3);
    EXPECT_EQ(memoryManager().liveUnits(), 1);
}

TEST_F(PagedArrayTest, CopyFromFreesWhereTheSourceHasNoUnit) {
    Array<int> source(12288);
    source.set(7000, 11);  // only the second triple exists
    source.set(12287, 12);
    Array<int> target(12288);
    target.set(1, 99);  // first triple exists, must go
    memoryManager().clearRecords();

    // Where the source has no unit the target's unit is freed, not filled with zeros, so 99
    // disappears along with blocks 0 to 2.
    target.copyFrom(source, source.size());
    std::vector<int> freed;
    for (const auto& f : memoryManager().freedBlocks())
        freed.push_back(f.index);
    EXPECT_EQ(freed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(target.get(1), 0);
    EXPECT_EQ(target.get(7000), 11);
    EXPECT_EQ(target.get(12287), 12);
    EXPECT_EQ(existingBlocks(target), (std::vector<int>{3, 4, 5}));
    // The copied contents have not been stored for the target yet, so its blocks must be dirty or
    // an unload would lose them.
    for (int bi : {3, 4, 5})
        EXPECT_EQ(target.block(bi)->dirty, 1) << bi;

    Array<int> copy(source);
    EXPECT_EQ(copy.size(), source.size());
    EXPECT_EQ(copy.get(12287), 12);
}

TEST_F(PagedArrayTest, CopyReadsUnloadedSourcesAndCanReleaseThem) {
    Array<Point12> source(5000);
    // The step of 97 puts samples in each of the three blocks that 5000 elements of 12 bytes need.
    for (int i = 0; i < source.size(); i += 97)
        source.set(i, Point12{i, -i, 2 * i});
    // Unloading first forces the copy to load each source unit. With release after copy switched
    // on, the source's three units leave memory again, so 3 units are resident at the end and not
    // 6.
    ASSERT_TRUE(memoryManager().unloadEverything());
    memoryManager().setReleaseAfterCopy(true);

    Array<Point12> target(source);
    EXPECT_EQ(memoryManager().residentUnits(), 3);  // the target's units only
    for (int i = 0; i < source.size(); i += 97) {
        EXPECT_EQ(target.get(i).x, i);
        EXPECT_EQ(target.get(i).z, 2 * i);
    }
}

TEST_F(PagedArrayTest, SwapModeReadsBackEverythingWritten) {
    Array<int> ints(50000);
    Array<double> doubles(20000);
    Array<Point24> points(3000);
    for (int i = 0; i < ints.size(); ++i)
        ints[i] = i * 3 + 1;
    // Only each third element is written; the ones between must come back as zero after the
    // reload.
    for (int i = 0; i < doubles.size(); i += 3)
        doubles.set(i, i * 0.5);
    for (int i = 0; i < points.size(); ++i)
        points.set(i, Point24{double(i), 1.0, -double(i)});

    // Counted before the unload, as the number that both the stored units and the later loads must
    // match. Reading in order loads each unit just once.
    const int units = memoryManager().liveUnits();
    ASSERT_TRUE(memoryManager().unloadEverything());
    EXPECT_EQ(memoryManager().residentUnits(), 0);
    EXPECT_EQ(memoryManager().storedUnits(), units);
    // Unloading drops the data but keeps the block record in the table, so the array still knows
    // that the unit exists.
    EXPECT_EQ(ints.block(0)->data, nullptr);
    EXPECT_FALSE(ints.isLoaded());

    for (int i = 0; i < ints.size(); ++i)
        ASSERT_EQ(ints.get(i), i * 3 + 1) << i;
    for (int i = 0; i < doubles.size(); ++i)
        ASSERT_EQ(doubles.get(i), i % 3 == 0 ? i * 0.5 : 0.0) << i;
    for (int i = 0; i < points.size(); ++i)
        ASSERT_EQ(points.at(i)->z, -double(i)) << i;
    EXPECT_EQ(memoryManager().stats().loads, units);

    // Writes after a reload are kept through the next unload; units read but
    // not written are not stored again.
    ints.set(100, -5);
    memoryManager().clearRecords();
    ASSERT_TRUE(memoryManager().unloadEverything());
    // Only the first triple of ints was written since the reload, so it alone is stored again.
    EXPECT_EQ(memoryManager().stats().storeWrites, 1);
    EXPECT_EQ(ints.get(100), -5);
    // Element 101 shares the unit with the rewritten element and keeps its first value, 101 * 3 +
    // 1 = 304.
    EXPECT_EQ(ints.get(101), 304);
}

TEST_F(PagedArrayTest, ClearRangeKeepsWhatItDoesNotCoverInAnUnloadedUnit) {
    Array<int> array(12288);
    // i + 1 is never zero here, so a zero read later can only come from clearing.
    for (int i = 0; i < array.size(); ++i)
        array[i] = i + 1;
    ASSERT_TRUE(memoryManager().unloadEverything());
    memoryManager().clearRecords();

    // Blocks 0 and 2 of this triple must survive, so the unit has to be loaded with its contents
    // before the middle is zeroed.
    array.clearRange(2048, 4096);  // the middle block of the first triple
    EXPECT_EQ(memoryManager().stats().loadsWithoutContents, 0);
    EXPECT_EQ(array.get(2047), 2048);
    EXPECT_EQ(array.get(2048), 0);
    EXPECT_EQ(array.get(4095), 0);
    EXPECT_EQ(array.get(4096), 4097);

    array.clearRange(6144, 12288);  // the whole second unit: old contents unneeded
    EXPECT_EQ(memoryManager().stats().loadsWithoutContents, 1);
    for (int i = 6144; i < 12288; i += 511)
        EXPECT_EQ(array.get(i), 0) << i;
    EXPECT_EQ(array.get(6143), 6144);
}

TEST_F(PagedArrayTest, SetSizeRules) {
    struct Case {
        int start, minimum, maximum;
        int expected;
    };
    // The results are rounded up to triples of 6144: 20000 gives 4 * 6144 = 24576 and 50000 gives
    // 9 * 6144 = 55296.
    const Case cases[] = {
        {6144, 20000, -1, 24576},    // -1: to the minimum
        {24576, 3000, -1, 6144},     // also shrinking
        {6144, 3000, 50000, 6144},   // positive: nothing when the minimum fits
        {6144, 7000, 50000, 55296},  // else to the maximum
        {12288, 3000, 0, 12288},     // 0: max(size, minimum)
        {6144, 7000, 0, 12288},
    };
    for (const Case& c : cases) {
        Array<int> array(c.start);
        array.setSize(c.minimum, c.maximum, false);
        EXPECT_EQ(array.size(), c.expected) << c.start << " " << c.minimum << " " << c.maximum;
    }

    Array<int> array(10);
    array[7000] = 4;  // beyond the size
    // With the flag false, growth would reveal the 4 written beyond the size; with true the newly
    // covered elements are cleared.
    array.setSize(7001, -1, true);
    EXPECT_EQ(array.get(7000), 0);  // the zero flag clears the new elements
}

TEST_F(PagedArrayTest, LoadAllReleaseAllAndTheResidentTest) {
    Array<int> array(10000);
    // Blocks that were never created count as not loaded; load creates them, two triples for 10000
    // elements.
    EXPECT_FALSE(array.isLoaded());
    array.load();
    EXPECT_TRUE(array.isLoaded());
    EXPECT_EQ(memoryManager().liveUnits(), 2);

    for (int bi : {3, 4, 5})
        array.block(bi)->state = 2;  // a triple left alone by the bulk operations
    memoryManager().clearRecords();
    array.release();
    EXPECT_EQ(memoryManager().stats().batches, 1);
    EXPECT_EQ(array.block(0)->data, nullptr);
    // The marked triple keeps its data while the first one is released, and one missing unit is
    // enough to make isLoaded false.
    EXPECT_NE(array.block(3)->data, nullptr);
    EXPECT_FALSE(array.isLoaded());
    array.load();
    EXPECT_TRUE(array.isLoaded());
}

TEST_F(PagedArrayTest, ResidentBlocksAreTouchedOnlyWhenDue) {
    Array<int> array(6144);
    array.set(0, 1);  // created: its first use, not a touch
    EXPECT_EQ(memoryManager().stats().touches, 0);
    array.set(1, 2);  // the resident count moved since the last touch
    EXPECT_EQ(memoryManager().stats().touches, 1);
    array.set(2, 3);  // nothing changed in the resident set since
    EXPECT_EQ(memoryManager().stats().touches, 1);

    Array<int> other(10);
    // A unit created for another array also changes the resident set, so the next write to the
    // first array is due for a touch.
    other.set(0, 1);  // the resident set changes
    memoryManager().enterParallelSection();
    // The touch is due here but is held back inside the parallel section; the first write after
    // leaving it makes up for it.
    array.set(3, 4);
    memoryManager().leaveParallelSection();
    EXPECT_EQ(memoryManager().stats().touches, 1);
    array.set(4, 5);
    EXPECT_EQ(memoryManager().stats().touches, 2);
    (void)array.get(4);  // reads never touch
    EXPECT_EQ(memoryManager().stats().touches, 2);
}

TEST_F(PagedArrayTest, GrowingHelpersClearAndSwap) {
    Array<int> array(10);
    ASSERT_EQ(array.size(), 6144);
    // 6144 is one past the last element, so the array has to grow before the value can be stored.
    array.setGrow(6144, 42);
    EXPECT_GT(array.size(), 6144);
    EXPECT_EQ(array.get(6144), 42);
    EXPECT_EQ(array.get(6145), 0);
    EXPECT_FALSE(array.ensure(-1));

    Array<int> other(20000);
    other.set(19000, 8);
    // The sizes change hands along with the blocks, which is why array has 24576 elements below.
    array.swap(other);
    EXPECT_EQ(array.get(19000), 8);
    EXPECT_EQ(other.get(6144), 42);

    // Clearing zeroes the elements but leaves the size alone.
    array.clearAll();
    EXPECT_EQ(array.get(19000), 0);
    EXPECT_EQ(array.size(), 24576);
}

TEST_F(PagedArrayTest, BlockSpans) {
    Array<double> array(3000);
    int n = 0;
    EXPECT_EQ(array.readSpan(1000, &n), nullptr);  // missing block
    // A span ends at its block's end, 1024 - 1000 = 24 elements. The length is given even when the
    // block is missing, so a caller can skip that stretch as zeros.
    EXPECT_EQ(n, 24);
    // Asking for a writable span creates the block and marks it dirty, since writes through the
    // raw pointer go unnoticed by the array.
    double* w = array.writeSpan(1000, &n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(n, 24);
    w[23] = 2.5;
    EXPECT_EQ(array.get(1023), 2.5);
    EXPECT_EQ(array.block(0)->dirty, 1);
    // The size is 3 * 1024 = 3072, so 3071 is the last element and has a span of 1; the next index
    // gives null and length 0.
    array.readSpan(3071, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(array.readSpan(3072, &n), nullptr);
    EXPECT_EQ(n, 0);
}

// Writers on several threads fill disjoint elements of blocks that do not
// exist yet, inside a parallel section: none of their writes may be lost.
TEST_F(PagedArrayTest, ConcurrentWritersIntoNewBlocksLoseNothing) {
    constexpr int kThreads = 8;
    // Repeating with a fresh array lets the threads interleave differently and makes the blocks
    // missing again each time.
    for (int round = 0; round < 20; ++round) {
        Array<int> array(2048);
        memoryManager().enterParallelSection();
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                // The threads wait for one another here, so that they reach the missing first
                // block at nearly the same time.
                while (ready.load() < kThreads) {
                }
                // One shared block, then blocks far beyond the table so that
                // it grows while the others read it.
                for (int i = t; i < 2048; i += kThreads)
                    array[i] = i + 1;
                for (int k = 0; k < 40; ++k) {
                    // k * kThreads + t differs for each pair, so the indices are disjoint: 5000,
                    // 8000, 11000 and so on up to 962000.
                    const int i = (k * kThreads + t) * 3000 + 5000;
                    array.set(i, i);
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        memoryManager().leaveParallelSection();

        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ(array[i], i + 1) << "round " << round << " element " << i;
        for (int k = 0; k < 40 * kThreads; ++k) {
            const int i = k * 3000 + 5000;
            // The size is still 6144, so get sees only the value at 5000. The others read 0
            // through get although operator[] finds them.
            ASSERT_EQ(array.get(i), array.size() > i ? i : 0);
            ASSERT_EQ(array[i], i) << i;
        }
        // One unit per distinct triple written.
        std::vector<int> triples{0};
        // The indices increase, so equal triples are neighbours and comparing with the last one is
        // enough. Triple 0 is entered beforehand because the shared block lies in it.
        for (int k = 0; k < 40 * kThreads; ++k) {
            const int triple = (k * 3000 + 5000) / 6144;
            if (triples.back() != triple) triples.push_back(triple);
        }
        EXPECT_EQ(memoryManager().liveUnits(), static_cast<int>(triples.size()));
        EXPECT_EQ(memoryManager().stats().replacedSlots, 0);
    }
    // Each round's array has been destroyed by now, including its units far beyond the size.
    EXPECT_EQ(memoryManager().liveUnits(), 0);
}

TEST_F(PagedArrayTest, ResizesOnWorkerThreadsAreSerialised) {
    constexpr int kThreads = 4;
    Array<int> shared(8192);
    memoryManager().enterParallelSection();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread resizes only its own array; what the threads share is the manager and
            // the array declared outside.
            Array<int> own(10);
            for (int k = 1; k <= 30; ++k) {
                own.resize(k * 5000, true);
                own.set(k * 5000 - 1, k);
                // Each thread writes to its own block, but blocks 0 to 2 form one unit, so three
                // threads may need the same new unit at once.
                shared.set(t * 2048 + k, k);
            }
            // Each resize asks for zeroing, which must reach only the new elements: the values
            // from earlier rounds are still there.
            for (int k = 1; k <= 30; ++k)
                EXPECT_EQ(own.get(k * 5000 - 1), k);
        });
    }
    for (auto& thread : threads)
        thread.join();
    memoryManager().leaveParallelSection();
    for (int t = 0; t < kThreads; ++t)
        for (int k = 1; k <= 30; ++k)
            EXPECT_EQ(shared.get(t * 2048 + k), k);
}

// This test has no paged fixture, so the array finds no manager. Each of the two writes is
// reported and its value dropped, while the reads give zero without a report.
TEST(PagedArrayWithoutManager, WritesAreReportedAndNothingIsStored) {
    ScopedHost scoped;
    auto* handler = new RecordingAssertHandler;
    scoped.host().addService(INaxAssertHandlerCB::kInterfaceName, handler);
    Array<int> array(100);
    array.set(3, 4);
    array[5] = 6;
    EXPECT_EQ(array.get(3), 0);
    EXPECT_EQ(array.get(5), 0);
    ASSERT_EQ(handler->count(), 2u);
    EXPECT_EQ(handler->reports()[0].expression, "manager_");
}

}  // namespace
