#pragma once
// PagedArray<T>: a growable two-level table of fixed-size slots. Slot i is
// pages[i >> shift][i & mask]; a page holds 2^shift slots, only the last one
// may be shorter (exactly the slots in use). The page size is the smallest
// power-of-two number of slots whose byte size exceeds 12288 bytes, so a
// table of millions of slots grows without moving its pages.
//
// The page routines below work on any such table (pointer array, slot size,
// shift, count). Pages and the pointer array come from lumMalloc/lumRealloc.
//
// A table can also be read by several threads while one thread (holding a
// lock) adds slots: `load` reads with acquire loads, `publish` stores with a
// release store, and `resizeRetiring` grows without freeing or moving
// anything a reader may still hold: replaced pages and pointer arrays are
// kept in a retired list until `releaseRetired` (called once no reader can
// be left).

#include <type_traits>
#include <utility>
#include <vector>

#include "frame/host_hook.h"
#include "runtime/atomic_field.h"
#include "runtime/lum_alloc.h"

// Buffers replaced while readers may still use them.
using PagedRetired = std::vector<void*>;

// Smallest k >= 1 with slotSize << k above 12288 bytes.
constexpr int pagedPageShiftFor(int slotSize) {
    int k = 1;
    while ((static_cast<long long>(slotSize) << k) <= 12288)
        ++k;
    return k;
}
int pagedPageShift(int slotSize);

// Allocates ceil(count / 2^shift) pages (the last holds only the remainder),
// zero-filled when asked, into a new pointer array of exactly that many
// entries; *pageCount receives the page count. Answers true.
bool pagedAlloc(void*** pages, int slotSize, int shift, int count, int* pageCount, bool zero);

// Frees every page of a table of `count` slots and its pointer array.
bool pagedFree(void** pages, int shift, int count);

// Resizes a table. limit 0 only grows: nothing when *count already reaches
// newCount, else the count becomes min(lumDoubleCapacity(count, newCount),
// the page boundary above newCount). A negative limit sets the count to
// newCount exactly; a positive one keeps the count when it lies between
// newCount and the limit and otherwise sets it to the limit. Shrinking frees
// the pages beyond the new end and shrinks the pointer array to the exact
// page count when fewer than half of its entries stay in use; growing
// extends the pointer array to lumDoubleCapacity(capacity, pages needed),
// grows the old last page (zero tail) and allocates the new pages (zeroed
// when asked). With `retired`, nothing is freed or moved in place: replaced
// buffers go to that list and every pointer is published with a release
// store, the count last.
bool pagedResize(void*** pages, int slotSize, int shift, int* count, int newCount, int limit,
                 int* capacity, bool zero, PagedRetired* retired = nullptr);

// A new table of the same geometry holding a copy of every page of `src`.
bool pagedCopy(void*** dst, void** src, int slotSize, int shift, int count, int* pageCount);

// Zero-fills every page.
bool pagedClear(void** pages, int slotSize, int shift, int count);

// Frees every buffer of a retired list and empties it.
void pagedFreeRetired(PagedRetired& retired);

template <class T>
class PagedArray {
    static_assert(std::is_trivially_copyable_v<T>, "PagedArray holds plain slots");

public:
    static constexpr int kSlotSize = static_cast<int>(sizeof(T));
    static constexpr int kDefaultShift = pagedPageShiftFor(kSlotSize);

    // An empty table (count 0) with the default page size.
    PagedArray() = default;
    // Count n + 1 slots; shift 0 means the default page size.
    explicit PagedArray(int n, int shift = 0, bool zero = true) { init(n + 1, shift, zero); }
    PagedArray(const PagedArray&) = delete;
    PagedArray& operator=(const PagedArray&) = delete;
    ~PagedArray() {
        pagedFree(pages_, shift_, count_);
        pagedFreeRetired(retired_);
    }

    // Drops the contents and makes a table of `count` slots with the given
    // page shift (0: the default).
    bool init(int count, int shift = 0, bool zero = true) {
        pagedFree(pages_, shift_, count_);
        shift_ = shift > 0 ? shift : kDefaultShift;
        mask_ = (1 << shift_) - 1;
        count_ = count > 0 ? count : 0;
        pagedAlloc(&pages_, kSlotSize, shift_, count_, &capacity_, zero);
        return true;
    }

    int count() const { return count_; }
    int shift() const { return shift_; }
    int mask() const { return mask_; }
    int capacity() const { return capacity_; }

    // Slot i, or T{} outside the table.
    T get(int i) const { return (i >= 0 && i < count_) ? slot(i) : T{}; }
    // Stores into slot i, growing the table first when i is at or beyond the count.
    void set(int i, const T& value) { *at(i) = value; }
    // Address of slot i, growing the table first when needed. A negative
    // index is reported (with a fixed line number) and answers a per-thread
    // sink.
    T* at(int i) {
        if (i < 0) {
            constexpr int kLineNegativeIndex = 113;
            naxAssert("i >= 0", "pagedarray", kLineNegativeIndex);
            thread_local T sink;
            sink = T{};
            return &sink;
        }
        if (i >= count_) resize(i + 1);
        return &slot(i);
    }
    // Address of slot i for reading; the shared null slot outside the table.
    const T* at(int i) const { return (i >= 0 && i < count_) ? &slot(i) : &nullSlot(); }

    bool resize(int newCount, int limit = 0, bool zero = true) {
        return pagedResize(&pages_, kSlotSize, shift_, &count_, newCount, limit, &capacity_, zero);
    }

    // ---- forms for tables read concurrently --------------------------------

    // Slot i with acquire loads of the count, the pointer array, the page and
    // the slot; T{} outside the table.
    T load(int i) const {
        if (i < 0 || i >= atomicLoadAcquire(count_)) return T{};
        void** pages = atomicLoadAcquire(pages_);
        T* page = static_cast<T*>(atomicLoadAcquire(pages[i >> shift_]));
        return atomicLoadAcquire(page[i & mask_]);
    }
    // Stores slot i with a release store. The table must already cover i
    // while readers may be active; otherwise it is grown first.
    void publish(int i, T value) {
        if (i < 0) return;
        if (i >= atomicLoadAcquire(count_)) resize(i + 1);
        void** pages = atomicLoadAcquire(pages_);
        T* page = static_cast<T*>(atomicLoadAcquire(pages[i >> shift_]));
        atomicStoreRelease(page[i & mask_], value);
    }
    // Resizes as `resize` does, keeping every replaced buffer for readers
    // that may still hold it.
    bool resizeRetiring(int newCount, int limit = 0, bool zero = true) {
        return pagedResize(&pages_, kSlotSize, shift_, &count_, newCount, limit, &capacity_, zero,
                           &retired_);
    }
    bool hasRetired() const { return !retired_.empty(); }
    void releaseRetired() { pagedFreeRetired(retired_); }

    // ---- page access for block-wise work ----------------------------------

    int pageCount() const { return count_ > 0 ? ((count_ - 1) >> shift_) + 1 : 0; }
    T* page(int p) const { return static_cast<T*>(pages_[p]); }
    int pageSlots(int p) const {
        const int rest = count_ - (p << shift_);
        return rest < (1 << shift_) ? rest : (1 << shift_);
    }

    void swap(PagedArray& other) noexcept {
        std::swap(count_, other.count_);
        std::swap(shift_, other.shift_);
        std::swap(mask_, other.mask_);
        std::swap(capacity_, other.capacity_);
        std::swap(pages_, other.pages_);
        retired_.swap(other.retired_);
    }

private:
    T& slot(int i) const { return static_cast<T*>(pages_[i >> shift_])[i & mask_]; }
    static const T& nullSlot() {
        static const T value{};
        return value;
    }

    int count_ = 0;
    int shift_ = kDefaultShift;
    int mask_ = (1 << kDefaultShift) - 1;
    int capacity_ = 0;  // entries of the pointer array
    void** pages_ = nullptr;
    PagedRetired retired_;
};
