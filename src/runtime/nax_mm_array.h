#pragma once
// Paged arrays whose fixed-size blocks belong to the host's block memory
// manager. NaxMM::ArrayBase is the untyped core: element geometry, size and
// a block table (PagedArray<Block*>, one slot per block index, null for a
// block that does not exist yet). NaxMM::Array<T, S> adds the element type;
// its Splitter S gives the block geometry.
//
// Blocks are created lazily: a resize only reserves null slots, and a block
// exists once an element in it is written with a value other than zero.
// Reads of missing blocks and of indices at or beyond the size answer zero
// and create nothing. The manager may unload a block (its data pointer
// becomes null); the next access loads it again. Arrays of 8192-byte blocks
// get their blocks in triples that share one 24576-byte unit of the manager.
//
// Threads: worker threads may read and write disjoint elements of a shared
// array while a parallel section of the manager is open. Creating a block,
// growing the block table and resizing then run under the module critical
// section, which re-checks the slot so that two writers into the same new
// block share one block; slots are read with acquire loads, and a table
// grown during the section keeps its old buffers for readers that may still
// hold them, until a table operation after the section (or the array's
// end) frees them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host_api/inax_mmanager.h"
#include "runtime/atomic_field.h"
#include "runtime/paged_array.h"

namespace NaxMM {

// Block geometry: arrays of numbers use 8192-byte blocks (held in triples),
// arrays of records 24576-byte blocks holding as many whole records as fit.
template <class T>
struct SmallBlockSplitter {
    static constexpr int kBlockBytes = 8192;
    static constexpr int kElemsPerBlock = kBlockBytes / static_cast<int>(sizeof(T));
};
template <class T>
struct LargeBlockSplitter {
    static constexpr int kBlockBytes = kUnitBytes;
    static constexpr int kElemsPerBlock = kUnitBytes / static_cast<int>(sizeof(T));
};
// Record types with 8192-byte blocks (the grid cell) specialise Splitter
// from SmallBlockSplitter.
template <class T>
struct Splitter
    : std::conditional_t<std::is_arithmetic_v<T>, SmallBlockSplitter<T>, LargeBlockSplitter<T>> {};

class ArrayBase {
public:
    // The line numbers the paged arrays' assertions (source "naxmm") report:
    // fixed numbers, not their place in the source, so that a report reads
    // the same whatever edits the files see.
    static constexpr int kLineNoManager = 65;
    static constexpr int kLineGeometryDiffers = 164;
    static constexpr int kLineParentCycle = 91;
    static constexpr int kLineNegativeSet = 237;
    static constexpr int kLineNegativeWrite = 255;

    // Stores the geometry and size n (not yet rounded), builds the block
    // table for (block count of n) + 1 null slots and binds the manager.
    ArrayBase(int n, int elemSize, int elemsPerBlock, int blockBytes);
    ArrayBase(const ArrayBase&) = delete;
    ArrayBase& operator=(const ArrayBase&) = delete;
    // Frees every block in the table through the manager, then the table.
    virtual ~ArrayBase();
    // Two hooks with one argument that do nothing here.
    virtual void hook1(int) {}
    virtual void hook2(int) {}

    // Block count of n elements: ceil(n / elemsPerBlock), rounded up to a
    // multiple of 3 for 8192-byte blocks.
    int blockCountFor(int n) const;
    int blockCount() const { return blockCountFor(size()); }

    // Grows the block table to the block count of the size and rounds the
    // size up to whole blocks.
    bool initPages(bool zero);
    // New size n, always rounded up to whole blocks (triples). Every block at
    // or beyond the new block count is freed; growth keeps every existing
    // block and adds null slots. With zeroTail, growth from a size inside a
    // block zero-fills the rest of that block. Serialised under the module
    // critical section while a parallel section is open.
    bool resize(int n, bool zeroTail);
    // maximum -1: resize to minimum; positive: nothing when the size reaches
    // minimum, else resize to maximum; 0: resize to max(size, minimum). With
    // zero, the elements from the old to the new size are cleared.
    bool setSize(int minimum, int maximum, bool zero);
    // Resizes to n and copies `source` unit by unit (24576 bytes each); a
    // missing source unit frees the destination's. False for arrays of
    // another geometry.
    bool copyFrom(const ArrayBase& source, int n);
    // Zeroes the elements from start up to end (exclusive, within the size);
    // missing blocks are skipped. A unit that is not resident is loaded
    // without its old contents only when the range covers it completely.
    bool clearRange(int start, int end);
    // Creates every missing block below the block count (passing flag) and
    // loads every ordinary block that is not resident.
    bool loadAll(int flag);
    // Unloads every resident ordinary block, inside one manager batch.
    bool releaseAll();
    // Every block below the block count exists and is resident.
    bool isAllLoaded() const;
    // Exchanges the contents (size, blocks, manager) of two arrays of the
    // same geometry.
    bool swapContents(ArrayBase& other);

    int size() const { return atomicLoadRelaxed(size_); }
    int elemSize() const { return elemSize_; }
    int elemsPerBlock() const { return elemsPerBlock_; }
    int blockBytes() const { return blockBytes_; }
    INaxMManager* manager() const { return manager_; }
    // The block table; the manager enters and clears slots through it.
    PagedArray<Block*>& blocks() { return blocks_; }
    const PagedArray<Block*>& blocks() const { return blocks_; }
    // The record of block bi, or null (acquire loads; safe beside writers).
    Block* block(int bi) const { return blocks_.load(bi); }

    // The resident memory of block bi for reading; null for a missing block.
    const void* readableBlock(int bi) const {
        Block* b = blocks_.load(bi);
        if (!b) return nullptr;
        void* data = atomicLoadAcquire(b->data);
        return data ? data : loadBlockData(b, true);
    }
    // The resident memory of block bi for writing: a missing block is
    // created, one not resident loaded, a resident one touched when due; the
    // block is marked dirty. Null only without a manager (reported).
    void* writableBlock(int bi) {
        if (Block* b = blocks_.load(bi)) return writableData(b);
        Block* created = createBlockAt(bi, 1);
        return created ? createdData(created) : nullptr;
    }
    // writableBlock for a block just created (no touch: this is its first use).
    void* createdData(Block* b) {
        void* data = atomicLoadAcquire(b->data);
        if (!data) data = loadBlockData(b, true);
        markDirty(b);
        return data;
    }
    void* writableData(Block* b) {
        void* data = atomicLoadAcquire(b->data);
        if (!data)
            data = loadBlockData(b, true);
        else
            touchIfDue(b);
        markDirty(b);
        return data;
    }

protected:
    // Creates block bi (and the rest of its unit) through the manager,
    // growing the table to cover the unit first. While a parallel section is
    // open this runs under the module critical section and answers a block
    // another thread created in the meantime. Null without a manager.
    Block* createBlockAt(int bi, int flag);
    // Loads a block and answers its data.
    void* loadBlockData(Block* b, bool contents) const;
    // The touch rule: a resident block is touched when the manager's unit
    // counter and resident count differ, the block is tracked and no
    // parallel section is open.
    void touchIfDue(Block* b) const {
        INaxMManager* m = manager_;
        if (atomicLoadRelaxed(m->parallelSections_) > 0) return;
        if (atomicLoadRelaxed(m->useClock_) == atomicLoadRelaxed(m->coreInUse_)) return;
        if (!atomicLoadRelaxed(b->queued)) return;
        m->touchBlock(b);
    }
    static void markDirty(Block* b) {
        if (!atomicLoadRelaxed(b->dirty)) atomicStoreRelaxed(b->dirty, std::uint8_t(1));
    }
    bool parallelOpen() const {
        return manager_ && atomicLoadRelaxed(manager_->parallelSections_) > 0;
    }
    // Reports a write without a manager or at a negative index.
    static void reportBadWrite(const char* expression, int line);

private:
    // First and end block index of the unit holding block bi.
    int unitStart(int bi) const { return blockBytes_ == kUnitBytes ? bi : bi - bi % 3; }
    int unitEnd(int bi) const { return unitStart(bi) + (blockBytes_ == kUnitBytes ? 1 : 3); }
    bool resizeLocked(int n, bool zeroTail, bool parallel);
    void freeBlock(int bi);
    void freeBlocksFrom(int first);
    void resizeTable(int count, int limit, bool parallel);
    void storeSize(int n) { atomicStoreRelaxed(size_, n); }
    // Elements in `count` whole blocks (capped at INT_MAX).
    int sizeOfBlocks(int count) const;

    INaxMManager* manager_ = nullptr;
    int size_ = 0;
    int elemSize_;
    int elemsPerBlock_;
    int blockBytes_;
    PagedArray<Block*> blocks_;
};

template <class T, class S = Splitter<T>>
class Array : public ArrayBase {
    static_assert(std::is_trivially_copyable_v<T>, "paged elements are plain data");

public:
    using value_type = T;
    static constexpr int kElemsPerBlock = S::kElemsPerBlock;
    static constexpr int kBlockBytes = S::kBlockBytes;

    // n elements (rounded up to whole blocks), none of them stored yet.
    explicit Array(int n = 0, int zero = 0)
        : ArrayBase(n, static_cast<int>(sizeof(T)), kElemsPerBlock, kBlockBytes) {
        initPages(zero != 0);
    }
    // An empty array that copies the source's blocks.
    Array(const Array& other)
        : ArrayBase(0, static_cast<int>(sizeof(T)), kElemsPerBlock, kBlockBytes) {
        initPages(false);
        copyFrom(other, other.size());
    }
    Array& operator=(const Array& other) {
        if (this != &other) copyFrom(other, other.size());
        return *this;
    }

    // Element i; zero at or beyond the size, at a negative index and in a
    // missing block.
    T get(int i) const {
        if (i < 0 || i >= size()) return T{};
        const void* data = readableBlock(blockOf(i));
        return data ? static_cast<const T*>(data)[slotOf(i)] : T{};
    }
    void get(int i, T& out) const { out = get(i); }
    // The element's address for reading; the shared zero element outside the
    // array or in a missing block (never written through).
    const T* at(int i) const {
        if (i < 0 || i >= size()) return &zeroElement();
        const void* data = readableBlock(blockOf(i));
        return data ? &static_cast<const T*>(data)[slotOf(i)] : &zeroElement();
    }
    // Stores a value. Zero written into a missing block creates nothing. The
    // size is not checked: the block table grows as needed. A negative index
    // is reported and ignored.
    void set(int i, const T& value) {
        if (i < 0) return reportBadWrite("i >= 0", kLineNegativeSet);
        const int bi = blockOf(i);
        void* data;
        if (Block* b = block(bi)) {
            data = writableData(b);
        } else {
            if (isZero(value)) return;
            Block* created = createBlockAt(bi, 1);
            if (!created) return;
            data = createdData(created);
        }
        if (data) static_cast<T*>(data)[slotOf(i)] = value;
    }
    // The element's address for writing: creates a missing block, loads or
    // touches it and marks it dirty; the table grows as needed. A negative
    // index (reported) or a missing manager answers a per-thread write sink.
    T& operator[](int i) {
        if (i < 0) {
            reportBadWrite("i >= 0", kLineNegativeWrite);
            return writeSink();
        }
        void* data = writableBlock(blockOf(i));
        return data ? static_cast<T*>(data)[slotOf(i)] : writeSink();
    }

    // Block-wise access. The elements from i to the end of i's block (within
    // the size) for reading: *n receives their number (0 outside the array);
    // the answer is null for a missing block, whose elements read as zero.
    const T* readSpan(int i, int* n) const {
        const int size = this->size();
        if (i < 0 || i >= size) {
            *n = 0;
            return nullptr;
        }
        const int end =
            std::min<long long>(static_cast<long long>(blockOf(i) + 1) * kElemsPerBlock, size);
        *n = end - i;
        const void* data = readableBlock(blockOf(i));
        return data ? &static_cast<const T*>(data)[slotOf(i)] : nullptr;
    }
    // The elements from i to the end of i's block for writing (not limited by
    // the size); the block is created, loaded or touched and marked dirty as
    // by operator[]. Null (and *n 0) at a negative index or without a manager.
    T* writeSpan(int i, int* n) {
        *n = 0;
        if (i < 0) return nullptr;
        void* data = writableBlock(blockOf(i));
        if (!data) return nullptr;
        *n = kElemsPerBlock - slotOf(i);
        return &static_cast<T*>(data)[slotOf(i)];
    }

    // Grows the array when i is at or beyond the size (capacity growth rule
    // for 4-byte elements, new elements zero), then stores.
    bool setGrow(int i, const T& value) {
        if (!ensure(i)) return false;
        set(i, value);
        return true;
    }
    // The growing alone; false for a negative index.
    bool ensure(int i) {
        if (i < 0) return false;
        if (i >= size()) {
            int capacity = size();
            lumGrowCapacity(i, &capacity, 4);
            setSize(capacity, -1, true);
        }
        return true;
    }
    // Zeroes every element.
    bool clearAll() { return clearRange(0, size()); }
    void swap(Array& other) { swapContents(other); }

    bool load() { return loadAll(1); }
    bool release() { return releaseAll(); }
    bool isLoaded() const { return isAllLoaded(); }

    static constexpr int blockOf(int i) { return static_cast<unsigned>(i) / kElemsPerBlock; }
    static constexpr int slotOf(int i) { return static_cast<unsigned>(i) % kElemsPerBlock; }

private:
    static bool isZero(const T& value) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t k = 0; k < sizeof(T); ++k)
            if (bytes[k]) return false;
        return true;
    }
    static const T& zeroElement() {
        static const T value{};
        return value;
    }
    static T& writeSink() {
        thread_local T sink{};
        return sink;
    }
};

}  // namespace NaxMM

// Block geometry of the bit words of BitVector: 2048 32-bit words per
// 8192-byte block, blocks held in triples like the other number arrays.
struct BitVectorSplitter {
    static constexpr int kBlockBytes = 8192;
    static constexpr int kElemsPerBlock = kBlockBytes / 4;
};
