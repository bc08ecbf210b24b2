#pragma once
// Small blocks for strings and other short-lived buffers. Freed blocks are
// kept in per-size buckets and handed out again. The host may offer one pool
// shared by all its modules ("IBucketMemoryPool"); the module uses it when it
// exists, and otherwise makes a private pool that it gives up for the host's
// as soon as one appears, moving its pooled blocks over.
//
// Every block carries a header in front of the caller's bytes: the
// allocator that can free it and the block's real capacity. A block can so
// always be released correctly, whichever pool (or none) is current, and is
// never handed out smaller than it claims.

#include "host_api/ibucket_memory_pool.h"

template <class T>
class IterStack;

class BucketMemoryPool : public virtual IBucketMemoryPool {
public:
    static constexpr const char kClassName[] = "BucketMemoryPool";
    static constexpr int kGranularity = 4;   // small sizes round up to a multiple of 4
    static constexpr int kSmallMax = 8192;   // above it sizes round up to 8192 x 2^k
    static constexpr int kPoolMax = 262144;  // larger requests bypass the buckets
    static constexpr int kInitialBuckets = 2050;
    static constexpr int kHeaderBytes = 16;  // one pointer and the capacity, kept aligned

    // Tag of a pool that leaves the module's current pool alone (the host's
    // shared pool).
    struct Standalone {};

    // A new pool. When the module's current pool has the same geometry, the
    // new pool takes over all its pooled blocks and replaces it as current.
    BucketMemoryPool();
    explicit BucketMemoryPool(Standalone);
    BucketMemoryPool(const BucketMemoryPool&) = delete;
    BucketMemoryPool& operator=(const BucketMemoryPool&) = delete;
    ~BucketMemoryPool() override;

    // Answers "BucketMemoryPool", "INaxUnknown" and "IBucketMemoryPool".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void clear() override;
    void* alloc(int size, int* actual) override;
    bool free(int size, void** block) override;
    bool setPooling(bool on) override;

    // Moves every pooled block into `other`'s bucket of the same index.
    void migrateInto(BucketMemoryPool& other);
    // Pooled blocks waiting in one bucket (0 for a bucket not made yet).
    int pooledCount(int bucket) const;
    bool isPooling() const { return poolMax_ > 0; }

    // The bucket of a size and its rounded size: index (s - 1) / 4 up to
    // 8192 bytes, then 2047 for 8192 rising by one per doubling.
    static int bucketOf(int size, int* rounded);
    // The real capacity recorded in a block's header.
    static int blockCapacity(const void* block);

private:
    struct Pooled {
        int size;
        void* block;
    };
    using Bucket = IterStack<Pooled>;

    Bucket* bucketAt(int index);
    void pushPooled(int index, const Pooled& pooled);

    Bucket** buckets_ = nullptr;
    int bucketCount_ = 0;
    int granularity_ = kGranularity;
    int smallMax_ = kSmallMax;
    int poolMax_ = kPoolMax;  // negative while pooling is off
};

// Answers a block of at least `size` bytes; *actual receives its usable size.
void* lumPoolAlloc(int size, int* actual);

// Gives a block back and nulls the caller's pointer; nothing for size 0 or a
// null block.
void lumPoolFree(int size, void** block);

// Releases the module's pool: its pooled blocks are freed and no pool is
// current until the next lumPoolAlloc. Blocks still out stay valid.
void lumReleaseModulePool();

// Switches pooling of the current pool on or off.
void lumSetModulePooling(bool on);
