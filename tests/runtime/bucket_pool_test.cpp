/*
 * Tests a memory pool that sorts freed blocks into buckets by rounded size, and the module-wide
 * functions that allocate through a current pool. The first group uses standalone pools, so each
 * test sees its own counts. The second shares process-wide state, which has to be released before
 * each test: the first allocation makes a private pool unless the host offers one, and later
 * allocations ask the host again at intervals and move the pooled blocks over. The last test makes
 * that switch while four threads allocate and free.
 */
#include "runtime/bucket_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "frame/iptr.h"
#include "runtime/alloc_seam.h"
#include "support/host_fixture.h"

namespace {

TEST(BucketIndex, SizesMapToBuckets) {
    // Up to 8192 bytes the buckets are 4 bytes apart: bucket (size - 1) / 4, with the size rounded
    // up to a multiple of 4, so 5 gives bucket 1 and 8 bytes. Above that the sizes double, from
    // 16384 in bucket 2048 to 262144 in bucket 2052.
    const struct {
        int size, bucket, rounded;
    } cases[] = {
        {1, 0, 4},
        {3, 0, 4},
        {4, 0, 4},
        {5, 1, 8},
        {8192, 2047, 8192},
        {8193, 2048, 16384},
        {16384, 2048, 16384},
        {32768, 2049, 32768},
        {65536, 2050, 65536},
        {131072, 2051, 131072},
        {262144, 2052, 262144},
    };
    for (const auto& c : cases) {
        int rounded = 0;
        EXPECT_EQ(BucketMemoryPool::bucketOf(c.size, &rounded), c.bucket) << c.size;
        EXPECT_EQ(rounded, c.rounded) << c.size;
    }
}

class PoolTest : public HostTest {
protected:
    // The Standalone tag keeps the pool from becoming the module's current one, which a
    // default-constructed pool does.
    IPtr<BucketMemoryPool> pool_{new BucketMemoryPool(BucketMemoryPool::Standalone{})};
};

TEST_F(PoolTest, FreedBlockIsHandedOutAgain) {
    int actual = 0;
    void* block = pool_->alloc(5, &actual);
    EXPECT_EQ(actual, 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);  // aligned for any type
    // free nulls the pointer it is given, so a second copy is needed to recognise the block when
    // it comes back. Requests for 5 and 7 bytes share bucket 1, since both round to 8.
    void* kept = block;
    EXPECT_TRUE(pool_->free(5, &block));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(pool_->pooledCount(1), 1);
    EXPECT_EQ(pool_->alloc(7, &actual), kept);
    EXPECT_EQ(actual, 8);
    EXPECT_EQ(pool_->pooledCount(1), 0);
    pool_->free(8, &kept);
}

TEST_F(PoolTest, LargeRequestsBypassTheBuckets) {
    int actual = 0;
    void* block = pool_->alloc(262145, &actual);
    EXPECT_EQ(actual, 262145);
    EXPECT_TRUE(pool_->free(262145, &block));
    // The request is one byte over the largest bucket. The loop runs past bucket 2052, so
    // pooledCount must also answer 0 for numbers without a bucket.
    for (int bucket = 2050; bucket < 2060; ++bucket)
        EXPECT_EQ(pool_->pooledCount(bucket), 0);
}

TEST_F(PoolTest, NullBlockOrZeroSizeIsNotTaken) {
    void* none = nullptr;
    EXPECT_FALSE(pool_->free(8, &none));
    EXPECT_FALSE(pool_->free(8, nullptr));
    int actual = 0;
    void* block = pool_->alloc(8, &actual);
    // A refused free leaves the block with the caller, which therefore still has to free it with a
    // proper size.
    EXPECT_FALSE(pool_->free(0, &block));
    EXPECT_NE(block, nullptr);
    pool_->free(8, &block);
}

TEST_F(PoolTest, BlockIsNeverHandedOutSmallerThanItsClaim) {
    // Freed with a size below its capacity, the block goes back to the bucket
    // of its real capacity: a request for 4 bytes does not get it as a
    // 3-byte block, and a request for 8 gets it whole.
    int actual = 0;
    void* block = pool_->alloc(8, &actual);
    void* kept = block;
    pool_->free(3, &block);
    EXPECT_EQ(pool_->pooledCount(0), 0);
    EXPECT_EQ(pool_->pooledCount(1), 1);
    void* small = pool_->alloc(4, &actual);
    EXPECT_NE(small, kept);
    EXPECT_GE(actual, 4);
    EXPECT_EQ(pool_->alloc(8, &actual), kept);
    EXPECT_EQ(actual, 8);
    pool_->free(4, &small);
    pool_->free(8, &kept);
}

TEST_F(PoolTest, PoolingCanBeSwitchedOff) {
    EXPECT_TRUE(pool_->setPooling(false));
    int actual = 0;
    void* block = pool_->alloc(5, &actual);
    EXPECT_EQ(actual, 5);
    // Held until pooling is on again, so that a block of exactly 5 bytes can be returned then.
    void* unpooledOnReturn = pool_->alloc(5, &actual);
    pool_->free(5, &block);
    EXPECT_EQ(pool_->pooledCount(1), 0);

    // On again: a block made exact while pooling was off is not a bucket
    // size and is freed, not pooled; bucket sizes pool again.
    EXPECT_TRUE(pool_->setPooling(true));
    EXPECT_TRUE(pool_->isPooling());
    pool_->free(5, &unpooledOnReturn);
    EXPECT_EQ(pool_->pooledCount(1), 0);
    block = pool_->alloc(5, &actual);
    EXPECT_EQ(actual, 8);
    pool_->free(5, &block);
    EXPECT_EQ(pool_->pooledCount(1), 1);
}

TEST_F(PoolTest, MigrationMovesEveryPooledBlock) {
    IPtr<BucketMemoryPool> other(new BucketMemoryPool(BucketMemoryPool::Standalone{}));
    int actual = 0;
    void* a = pool_->alloc(5, &actual);
    void* b = pool_->alloc(8192, &actual);
    // Sizes 5 and 6 both land in bucket 1, so after the move that bucket holds one block from each
    // pool.
    void* c = other->alloc(6, &actual);
    pool_->free(5, &a);
    pool_->free(8192, &b);
    other->free(6, &c);
    pool_->migrateInto(*other);
    EXPECT_EQ(pool_->pooledCount(1), 0);
    EXPECT_EQ(pool_->pooledCount(2047), 0);
    EXPECT_EQ(other->pooledCount(1), 2);
    EXPECT_EQ(other->pooledCount(2047), 1);
}

TEST_F(PoolTest, QueryAnswers) {
    void* found = nullptr;
    EXPECT_TRUE(pool_->queryInterface("BucketMemoryPool", &found, false));
    EXPECT_EQ(found, pool_.get());
    EXPECT_TRUE(pool_->queryInterface("IBucketMemoryPool", &found, false));
    // The cast matters because a base class subobject may lie at another address than the whole
    // object.
    EXPECT_EQ(found, static_cast<IBucketMemoryPool*>(pool_.get()));
    EXPECT_TRUE(pool_->queryInterface("INaxUnknown", &found, false));
    EXPECT_FALSE(pool_->queryInterface("IDataStore", &found, false));
}

// ---- the module's pool ------------------------------------------------------

class ModulePoolTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        lumReleaseModulePool();
    }
    // Frees with the actual size. For 12 bytes the block goes to bucket 2 and the next call takes
    // it out again, so repeated calls leave a single pooled block.
    static void allocAndFree(int size) {
        int actual = 0;
        void* block = lumPoolAlloc(size, &actual);
        lumPoolFree(actual, &block);
    }
};

TEST_F(ModulePoolTest, PrivatePoolMovesToTheHostPoolAtTheNextCheck) {
    allocAndFree(12);  // first use: no host pool, a private one is made
    BucketMemoryPool* privatePool = alloc_seam::currentPool();
    ASSERT_NE(privatePool, nullptr);
    EXPECT_TRUE(alloc_seam::poolIsPrivate());
    EXPECT_EQ(privatePool->pooledCount(2), 1);

    auto* shared = new BucketMemoryPool(BucketMemoryPool::Standalone{});
    host().addService(IBucketMemoryPool::kInterfaceName, shared);
    // One allocation is already counted, so these 600 bring the counter to 601. The host has its
    // pool all this time, but it goes unnoticed until the next check.
    for (int i = 2; i <= 601; ++i)
        allocAndFree(12);
    EXPECT_EQ(alloc_seam::currentPool(), privatePool);  // not yet asked again
    EXPECT_EQ(alloc_seam::poolCounter(), 601);

    allocAndFree(12);  // the 602nd allocation asks the host again
    EXPECT_EQ(alloc_seam::currentPool(), shared);
    EXPECT_FALSE(alloc_seam::poolIsPrivate());
    EXPECT_EQ(shared->pooledCount(2), 1);  // the private pool's block moved over
}

TEST_F(ModulePoolTest, WithoutAHostPoolTheCheckRepeats) {
    for (int i = 1; i <= 602; ++i)
        allocAndFree(12);
    EXPECT_TRUE(alloc_seam::poolIsPrivate());
    EXPECT_EQ(alloc_seam::poolCounter(), 1);  // restarted at the check, then counted
}

TEST_F(ModulePoolTest, HostPoolIsUsedFromTheStart) {
    auto* shared = new BucketMemoryPool(BucketMemoryPool::Standalone{});
    // Registering before the first allocation means that no private pool is made and nothing has
    // to move.
    host().addService(IBucketMemoryPool::kInterfaceName, shared);
    allocAndFree(40);
    EXPECT_EQ(alloc_seam::currentPool(), shared);
    EXPECT_FALSE(alloc_seam::poolIsPrivate());
}

TEST_F(ModulePoolTest, BlocksOutlastTheirPool) {
    int actual = 0;
    void* block = lumPoolAlloc(100, &actual);
    lumReleaseModulePool();
    // No pool: the block's own allocator frees it.
    lumPoolFree(actual, &block);
    EXPECT_EQ(block, nullptr);
    // Freeing without a pool must not create a new one.
    EXPECT_EQ(alloc_seam::currentPool(), nullptr);
}

TEST_F(ModulePoolTest, NewPoolTakesOverTheCurrentOne) {
    allocAndFree(12);
    // Default construction makes this pool current and moves the old pool's blocks into it, hence
    // the one in bucket 2.
    IPtr<BucketMemoryPool> replacement(new BucketMemoryPool);
    EXPECT_EQ(alloc_seam::currentPool(), replacement.get());
    EXPECT_EQ(replacement->pooledCount(2), 1);
}

TEST_F(ModulePoolTest, SwitchToTheHostPoolUnderConcurrentUse) {
    auto* shared = new BucketMemoryPool(BucketMemoryPool::Standalone{});
    // Makes the private pool before the threads start, while the host has none to offer.
    allocAndFree(12);
    std::atomic<int> ready{0};
    std::atomic<bool> hostHasPool{false};
    // Each thread keeps its last 8 blocks and frees the oldest, so blocks from the private pool
    // are still held at the switch and are freed after it. Sizes run from 1 to 300. The actual
    // size is not stored, so blockCapacity recovers it for the free.
    auto work = [](int t, int rounds, std::vector<void*>& blocks) {
        for (int i = 0; i < rounds; ++i) {
            int actual = 0;
            blocks.push_back(lumPoolAlloc(1 + (i * 7 + t) % 300, &actual));
            if (blocks.size() > 8) {
                void* block = blocks.front();
                blocks.erase(blocks.begin());
                lumPoolFree(BucketMemoryPool::blockCapacity(block), &block);
            }
        }
    };
    std::vector<std::thread> threads;
    // t is captured by value because the loop variable changes while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<void*> blocks;
            work(t, 1000, blocks);  // on the private pool
            ++ready;
            // The threads wait here until the service is registered, so the host is not changed
            // while they allocate.
            while (!hostHasPool)
                std::this_thread::yield();
            // The four threads make 4000 allocations in this phase, far more than the 601 between
            // two checks, so the host is asked again before they end.
            work(t, 1000, blocks);  // across the switch
            for (void* block : blocks)
                lumPoolFree(BucketMemoryPool::blockCapacity(block), &block);
        });
    while (ready < 4)
        std::this_thread::yield();
    host().addService(IBucketMemoryPool::kInterfaceName, shared);
    hostHasPool = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(alloc_seam::currentPool(), shared);
}

}  // namespace
