#include "runtime/bucket_pool.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>

#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "frame/query_context.h"
#include "runtime/alloc_seam.h"
#include "runtime/iter_stack.h"
#include "runtime/lum_alloc.h"
#include "runtime/out_of_memory.h"

namespace {

// The pool critical section: every piece of bucket work, the choice of the
// current pool and the header allocator's free hold it. Recursive, since an
// allocation under it may run into the out-of-memory report, which makes
// strings from the pool. Never destroyed: blocks may be freed during exit.
std::recursive_mutex& poolMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

using PoolLock = std::lock_guard<std::recursive_mutex>;

}  // namespace

// Frees whole blocks (header included) with the heap. A block may be freed
// by the other side of the module boundary (the host program has its own
// copy of this code) through the allocator its header names, so the class
// has a name of its own rather than an anonymous one: both copies are then
// the same type to the runtime's type checks.
class BucketMemoryAllocator {
  public:
    virtual ~BucketMemoryAllocator() = default;
    virtual void free(void* start) {
        PoolLock lock(poolMutex());
        lumFree(start);
    }
};

namespace {

BucketMemoryAllocator gAllocator;

struct BlockHeader {
    BucketMemoryAllocator* allocator;
    int capacity;
    int reserved;
};
static_assert(sizeof(BlockHeader) == BucketMemoryPool::kHeaderBytes);

BlockHeader* headerOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          BucketMemoryPool::kHeaderBytes);
}

// A new block of `capacity` usable bytes.
void* newBlock(int capacity) {
    if (capacity > INT_MAX - BucketMemoryPool::kHeaderBytes) {
        lumFailAllocation(static_cast<size_t>(capacity) + BucketMemoryPool::kHeaderBytes);
        return nullptr;
    }
    void* start = nullptr;
    lumMalloc(&start, 1, capacity + BucketMemoryPool::kHeaderBytes);
    if (!start) return nullptr;
    auto* header = static_cast<BlockHeader*>(start);
    header->allocator = &gAllocator;
    header->capacity = capacity;
    header->reserved = 0;
    return header + 1;
}

void freeThroughHeader(void* block) {
    BlockHeader* header = headerOf(block);
    header->allocator->free(header);
}

// The module's choice of pool.
BucketMemoryPool* gCurrent = nullptr;  // one reference held
bool gPrivate = false;
std::atomic<int> gCounter{0};
constexpr int kHostCheckInterval = 600;

// The host's shared pool as the module's pool class, or null.
BucketMemoryPool* hostPool() {
    SPtr<IBucketMemoryPool> host;
    if (!host) return nullptr;
    void* found = nullptr;
    host->queryInterface(BucketMemoryPool::kClassName, &found, false);
    return static_cast<BucketMemoryPool*>(found);
}

void makeCurrent(BucketMemoryPool* pool) {
    pool->addRef();
    BucketMemoryPool* old = gCurrent;
    gCurrent = pool;
    if (old) old->release();
}

void registerPoolReset() {
    static std::once_flag once;
    std::call_once(once, [] { module_seam::registerReset(&lumReleaseModulePool); });
}

}  // namespace

// ---- BucketMemoryPool -----------------------------------------------------

BucketMemoryPool::BucketMemoryPool(Standalone) {
    lumReallocT(buckets_, 0, kInitialBuckets, kInitialBuckets);
    bucketCount_ = kInitialBuckets;
}

BucketMemoryPool::BucketMemoryPool() : BucketMemoryPool(Standalone{}) {
    PoolLock lock(poolMutex());
    BucketMemoryPool* current = gCurrent;
    if (!current || current->granularity_ != granularity_ || current->smallMax_ != smallMax_ ||
        current->poolMax_ != poolMax_)
        return;
    std::swap(buckets_, current->buckets_);
    std::swap(bucketCount_, current->bucketCount_);
    makeCurrent(this);
}

BucketMemoryPool::~BucketMemoryPool() {
    clear();
    lumFree(buckets_);
}

bool BucketMemoryPool::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IBucketMemoryPool*>(this),
                              IBucketMemoryPool::kInterfaceName);
}

int BucketMemoryPool::bucketOf(int size, int* rounded) {
    if (size <= kSmallMax) {
        const int index = size > 0 ? (size - 1) / kGranularity : 0;
        if (rounded) *rounded = kGranularity * (index + 1);
        return index;
    }
    int index = kSmallMax / kGranularity - 1;  // 2047 for 8192
    long long bytes = kSmallMax;
    while (bytes < size) {
        bytes *= 2;
        ++index;
    }
    if (rounded) *rounded = bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
    return index;
}

int BucketMemoryPool::blockCapacity(const void* block) {
    return headerOf(block)->capacity;
}

BucketMemoryPool::Bucket* BucketMemoryPool::bucketAt(int index) {
    return index < bucketCount_ ? buckets_[index] : nullptr;
}

void BucketMemoryPool::pushPooled(int index, const Pooled& pooled) {
    if (index >= bucketCount_)
        bucketCount_ = lumReallocT(buckets_, bucketCount_, index + 1,
                                   lumDoubleCapacity(bucketCount_, index + 1));
    if (!buckets_[index]) buckets_[index] = new Bucket(8);
    buckets_[index]->push(pooled);
}

void* BucketMemoryPool::alloc(int size, int* actual) {
    PoolLock lock(poolMutex());
    if (size < 0) size = 0;
    int dummy = 0;
    if (!actual) actual = &dummy;
    if (size > poolMax_) {
        *actual = size;
        return newBlock(size);
    }
    int rounded = 0;
    const int index = bucketOf(size, &rounded);
    if (Bucket* bucket = bucketAt(index)) {
        while (!bucket->isEmpty()) {
            const Pooled pooled = bucket->pop();
            if (pooled.block) {
                *actual = blockCapacity(pooled.block);
                return pooled.block;
            }
        }
    }
    *actual = rounded;
    return newBlock(rounded);
}

bool BucketMemoryPool::free(int size, void** block) {
    if (!block || !*block || size == 0) return false;
    void* taken = *block;
    *block = nullptr;
    PoolLock lock(poolMutex());
    // The header, not the caller's size, tells where the block belongs: it is
    // pooled only when its capacity is exactly the rounded size of a bucket.
    const int capacity = blockCapacity(taken);
    int rounded = 0;
    const int index = capacity <= poolMax_ ? bucketOf(capacity, &rounded) : -1;
    if (index < 0 || rounded != capacity) {
        freeThroughHeader(taken);
        return true;
    }
    pushPooled(index, Pooled{capacity, taken});
    return true;
}

void BucketMemoryPool::clear() {
    PoolLock lock(poolMutex());
    for (int i = 0; i < bucketCount_; ++i) {
        Bucket* bucket = buckets_[i];
        if (!bucket) continue;
        while (!bucket->isEmpty())
            if (void* block = bucket->pop().block) freeThroughHeader(block);
        delete bucket;
        buckets_[i] = nullptr;
    }
}

bool BucketMemoryPool::setPooling(bool on) {
    PoolLock lock(poolMutex());
    if (on != (poolMax_ > 0)) poolMax_ = -poolMax_;
    return true;
}

void BucketMemoryPool::migrateInto(BucketMemoryPool& other) {
    if (&other == this) return;
    PoolLock lock(poolMutex());
    for (int i = 0; i < bucketCount_; ++i) {
        Bucket* bucket = buckets_[i];
        if (!bucket) continue;
        buckets_[i] = nullptr;
        if (i < other.bucketCount_ && !other.buckets_[i]) {
            other.buckets_[i] = bucket;  // the whole stack moves over
            continue;
        }
        for (int k = 1; k <= bucket->count(); ++k)
            other.pushPooled(i, (*bucket)[k]);
        delete bucket;
    }
}

int BucketMemoryPool::pooledCount(int bucket) const {
    PoolLock lock(poolMutex());
    return (bucket >= 0 && bucket < bucketCount_ && buckets_[bucket]) ? buckets_[bucket]->count()
                                                                      : 0;
}

// ---- module entry points --------------------------------------------------

void* lumPoolAlloc(int size, int* actual) {
    PoolLock lock(poolMutex());
    registerPoolReset();
    if (gCurrent && gPrivate && gCounter.load() > kHostCheckInterval) {
        gCounter.store(0);
        SPtr<IBucketMemoryPool> host;
        if (host) {
            gPrivate = false;  // the host is asked for its pool once only
            void* found = nullptr;
            host->queryInterface(BucketMemoryPool::kClassName, &found, false);
            auto* shared = static_cast<BucketMemoryPool*>(found);
            if (shared && shared != gCurrent) {
                gCurrent->migrateInto(*shared);
                makeCurrent(shared);
            }
        }
    }
    if (!gCurrent) {
        if (BucketMemoryPool* shared = hostPool()) {
            gPrivate = false;
            makeCurrent(shared);
        } else {
            makeCurrent(new BucketMemoryPool);
            gPrivate = true;
        }
        gCounter.store(0);
    }
    void* block = gCurrent->alloc(size, actual);
    if (gPrivate) gCounter.fetch_add(1);
    return block;
}

void lumPoolFree(int size, void** block) {
    if (size == 0 || !block || !*block) return;
    PoolLock lock(poolMutex());
    if (gCurrent) {
        gCurrent->free(size, block);
        return;
    }
    void* taken = *block;
    *block = nullptr;
    freeThroughHeader(taken);
}

void lumReleaseModulePool() {
    PoolLock lock(poolMutex());
    BucketMemoryPool* pool = gCurrent;
    gCurrent = nullptr;
    gPrivate = false;
    gCounter.store(0);
    if (pool) {
        pool->clear();
        pool->release();
    }
}

void lumSetModulePooling(bool on) {
    PoolLock lock(poolMutex());
    if (gCurrent) gCurrent->setPooling(on);
}

namespace alloc_seam {

BucketMemoryPool* currentPool() {
    PoolLock lock(poolMutex());
    return gCurrent;
}

bool poolIsPrivate() {
    PoolLock lock(poolMutex());
    return gCurrent && gPrivate;
}

int poolCounter() {
    return gCounter.load();
}

}  // namespace alloc_seam
