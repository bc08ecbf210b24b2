/*
 * Keeps lazily filled paged storage: the array holds its geometry, a size and a table of block
 * pointers, while the manager creates, loads, unloads and frees the memory behind them. Resizing
 * goes through blockCountFor and sizeOfBlocks, so the stored size covers whole blocks. Code that
 * changes elements gets resident memory first and then marks the block dirty. While a parallel
 * section is open, creating and resizing take the module critical section and retire replaced
 * table buffers; the next such call outside a section releases them.
 */
#include "runtime/nax_mm_array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "frame/host_hook.h"
#include "runtime/module_values.h"
#include "runtime/nax_mm_manager.h"

namespace NaxMM {

namespace {

// Holds the module critical section while a parallel section is open.
class SectionLock {
public:
    // The choice is kept in held_, so the destructor unlocks exactly when the constructor locked,
    // even if the section opens or closes in between.
    explicit SectionLock(bool parallel) : held_(parallel) {
        if (held_) lumModuleCriticalSection().lock();
    }
    ~SectionLock() {
        if (held_) lumModuleCriticalSection().unlock();
    }
    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;

private:
    bool held_;
};

}  // namespace

// The size stays unrounded here; the constructors of Array call initPages to round it.
ArrayBase::ArrayBase(int n, int elemSize, int elemsPerBlock, int blockBytes)
    : size_(std::max(n, 0)),
      elemSize_(elemSize),
      elemsPerBlock_(std::max(elemsPerBlock, 1)),
      blockBytes_(blockBytes) {
    blocks_.init(blockCountFor(size_) + 1, 0, true);
    manager_ = NaxMM::manager();
}

// Blocks go first, because freeBlock finds them through the table and hands that table to the
// manager.
ArrayBase::~ArrayBase() {
    freeBlocksFrom(0);
    blocks_.releaseRetired();
}

// With 2048 elements per block, 6145 elements need 4 blocks, rounded up to 6 so that the last
// triple is complete. The 64-bit sum cannot overflow for an n near INT_MAX.
int ArrayBase::blockCountFor(int n) const {
    if (n <= 0) return 0;
    int64_t count = (int64_t(n) + elemsPerBlock_ - 1) / elemsPerBlock_;
    if (blockBytes_ != kUnitBytes) count = (count + 2) / 3 * 3;
    return static_cast<int>(count);
}

int ArrayBase::sizeOfBlocks(int count) const {
    return static_cast<int>(std::min<int64_t>(int64_t(count) * elemsPerBlock_, INT32_MAX));
}

void ArrayBase::reportBadWrite(const char* expression, int line) {
    naxAssert(expression, "naxmm", line);
}

Block* ArrayBase::createBlockAt(int bi, int flag) {
    if (!manager_) {
        reportBadWrite("manager_", kLineNoManager);
        return nullptr;
    }
    // Block 4 of an array of 8192-byte blocks lies in the unit of blocks 3 to 5, so the table must
    // reach 6 slots before the manager enters them.
    const int end = unitEnd(bi);
    if (parallelOpen()) {
        std::lock_guard lock(lumModuleCriticalSection());
        // Another thread may have filled the slot between the caller's look-up and this lock;
        // answering its block makes both writers share it.
        if (Block* b = blocks_.load(bi)) return b;
        if (blocks_.count() < end) blocks_.resizeRetiring(end);
        return manager_->createBlock(this, bi, flag);
    }
    if (blocks_.hasRetired()) blocks_.releaseRetired();
    if (blocks_.count() < end) blocks_.resize(end);
    return manager_->createBlock(this, bi, flag);
}

// With contents false the caller does not need the old bytes, because it is about to overwrite
// them.
void* ArrayBase::loadBlockData(Block* b, bool contents) const {
    if (!manager_) return nullptr;
    manager_->loadBlock(b, contents);
    return atomicLoadAcquire(b->data);
}

void ArrayBase::freeBlock(int bi) {
    if (manager_ && blocks_.load(bi)) manager_->freeBlock(&blocks_, bi, blockBytes_);
}

// The count is read again on each pass and freeBlock skips null slots, so slots that the manager
// has already cleared do no harm.
void ArrayBase::freeBlocksFrom(int first) {
    for (int bi = std::max(first, 0); bi < blocks_.count(); ++bi)
        freeBlock(bi);
}

void ArrayBase::resizeTable(int count, int limit, bool parallel) {
    if (parallel)
        blocks_.resizeRetiring(count, limit);
    else
        blocks_.resize(count, limit);
}

// Three blocks of 2048 elements turn a size of 5000 into 6144.
bool ArrayBase::initPages(bool) {
    const bool parallel = parallelOpen();
    const int count = blockCountFor(size());
    resizeTable(count, 0, parallel);
    storeSize(sizeOfBlocks(count));
    return true;
}

bool ArrayBase::resize(int n, bool zeroTail) {
    const bool parallel = parallelOpen();
    SectionLock lock(parallel);
    // Buffers retired during a section may still be in use by its readers, so they are freed only
    // when none is open.
    if (!parallel && blocks_.hasRetired()) blocks_.releaseRetired();
    return resizeLocked(std::max(n, 0), zeroTail, parallel);
}

bool ArrayBase::resizeLocked(int n, bool zeroTail, bool parallel) {
    const int oldSize = size();
    if (oldSize == 0) {
        // initPages takes its block count from the stored size, so n must be stored first.
        storeSize(n);
        return initPages(false);
    }
    const int newCount = blockCountFor(n);
    // Every block at or beyond the new count goes, also blocks written
    // beyond the old size; growth never drops a block.
    freeBlocksFrom(newCount);
    if (blocks_.count() > newCount)
        resizeTable(newCount, -1, parallel);
    else
        resizeTable(newCount, 0, parallel);
    storeSize(sizeOfBlocks(newCount));

    // With 2048 elements per block, growing from 100 to 3000 gives bi 0, from 100 and end 2048,
    // which clears elements 100 to 2047. A missing block already reads as zero.
    if (zeroTail && n > oldSize && oldSize % elemsPerBlock_ != 0) {
        const int bi = oldSize / elemsPerBlock_;
        if (Block* b = blocks_.load(bi)) {
            const int end = std::min<int64_t>(int64_t(bi + 1) * elemsPerBlock_, n);
            char* data = static_cast<char*>(writableData(b));
            const int from = oldSize - bi * elemsPerBlock_;
            if (data)
                std::memset(data + size_t(from) * elemSize_, 0,
                            size_t(end - oldSize) * size_t(elemSize_));
        }
    }
    return true;
}

// A maximum of 0 never shrinks the array, but it still runs resize, which for a non-empty array
// frees blocks written beyond the size.
bool ArrayBase::setSize(int minimum, int maximum, bool zero) {
    const int oldSize = size();
    if (maximum < 0) {
        resize(minimum, zero);
    } else if (maximum > 0) {
        if (oldSize >= minimum) return true;
        resize(maximum, zero);
    } else {
        resize(std::max(oldSize, minimum), zero);
    }
    // Writes may go beyond the size and growth keeps their blocks, so elements that now come
    // inside the size can hold old values.
    if (zero && size() > oldSize) clearRange(oldSize, size());
    return true;
}

bool ArrayBase::copyFrom(const ArrayBase& source, int n) {
    if (source.elemsPerBlock_ != elemsPerBlock_ || source.blockBytes_ != blockBytes_ ||
        source.elemSize_ != elemSize_) {
        naxAssert("source geometry == geometry", "naxmm", kLineGeometryDiffers);
        return false;
    }
    resize(n, false);
    if (&source == this) return true;
    // The blocks of a triple share one unit, so only the first is looked up and one copy of
    // kUnitBytes moves all three.
    const int step = blockBytes_ == kUnitBytes ? 1 : 3;
    const int count = blockCount();
    for (int bi = 0; bi < count; bi += step) {
        Block* from = source.block(bi);
        if (!from) {
            // The destination must read as zero here too, so its old block is dropped.
            freeBlock(bi);
            continue;
        }
        if (atomicLoadAcquire(from->data))
            source.touchIfDue(from);
        else
            source.loadBlockData(from, true);

        Block* to = block(bi);
        void* target = nullptr;
        if (!to) {
            to = createBlockAt(bi, 0);
            if (!to) return false;
            target = atomicLoadAcquire(to->data);
        } else {
            target = atomicLoadAcquire(to->data);
        }
        // The whole unit is overwritten below, so its old contents need not be loaded.
        if (!target) target = loadBlockData(to, false);
        // The source pointer is read again because the manager may have unloaded that block while
        // providing the target.
        const void* bytes = atomicLoadAcquire(from->data);
        if (!bytes) bytes = source.loadBlockData(from, true);
        if (!target || !bytes) return false;
        std::memcpy(target, bytes, kUnitBytes);
        int marked = 0;
        // The copy changed every block of the unit, so the records linked through next are marked
        // as well.
        for (Block* b = to; b && marked < step; b = b->next, ++marked)
            markDirty(b);
        if (manager_ && atomicLoadRelaxed(manager_->releaseAfterCopy_) > 0)
            manager_->unloadBlock(from, 1, 0);
    }
    return true;
}

// With 2048 elements per block, clearing 3000 to 5000 touches slots 952 to 2047 of block 1 and 0
// to 903 of block 2. Neither end covers the unit of elements 0 to 6143, so a block that is not
// resident is loaded with its contents.
bool ArrayBase::clearRange(int start, int end) {
    start = std::max(start, 0);
    end = std::min(end, size());
    if (start >= end) return true;
    const int64_t first = start / elemsPerBlock_;
    for (int64_t bi = first; bi * elemsPerBlock_ < end; ++bi) {
        Block* b = blocks_.load(static_cast<int>(bi));
        if (!b) continue;
        const int64_t blockStart = bi * elemsPerBlock_;
        const int64_t from = std::max<int64_t>(start, blockStart);
        const int64_t to = std::min<int64_t>(end, blockStart + elemsPerBlock_);
        void* data = atomicLoadAcquire(b->data);
        if (!data) {
            // The old contents matter unless the whole unit is cleared.
            const int64_t unitFirst = int64_t(unitStart(int(bi))) * elemsPerBlock_;
            const int64_t unitLast = int64_t(unitEnd(int(bi))) * elemsPerBlock_;
            data = loadBlockData(b, !(unitFirst >= start && unitLast <= end));
        }
        if (!data) continue;
        std::memset(static_cast<char*>(data) + size_t(from - blockStart) * elemSize_, 0,
                    size_t(to - from) * size_t(elemSize_));
        markDirty(b);
    }
    return true;
}

bool ArrayBase::loadAll(int flag) {
    const int count = blockCount();
    for (int bi = 0; bi < count; ++bi) {
        Block* b = blocks_.load(bi);
        if (!b && !(b = createBlockAt(bi, flag))) return true;
        if (b->state <= 1 && !atomicLoadAcquire(b->data)) loadBlockData(b, true);
    }
    return true;
}

bool ArrayBase::releaseAll() {
    if (!manager_) return true;
    manager_->batch(true);
    // The walk covers the whole table rather than blockCount, so blocks written beyond the size
    // are unloaded too.
    for (int bi = 0; bi < blocks_.count(); ++bi) {
        Block* b = blocks_.load(bi);
        if (b && b->state <= 1 && atomicLoadAcquire(b->data)) manager_->unloadBlock(b, 1, 0);
    }
    manager_->batch(false);
    return true;
}

bool ArrayBase::isAllLoaded() const {
    const int count = blockCount();
    for (int bi = 0; bi < count; ++bi) {
        Block* b = blocks_.load(bi);
        if (!b || !atomicLoadAcquire(b->data)) return false;
    }
    return true;
}

// The geometry fields are not exchanged, so both arrays must agree on them or the swapped blocks
// would be indexed wrongly.
bool ArrayBase::swapContents(ArrayBase& other) {
    if (other.elemsPerBlock_ != elemsPerBlock_ || other.blockBytes_ != blockBytes_ ||
        other.elemSize_ != elemSize_)
        return false;
    std::swap(manager_, other.manager_);
    std::swap(size_, other.size_);
    blocks_.swap(other.blocks_);
    return true;
}

}  // namespace NaxMM
