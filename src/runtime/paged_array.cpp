/*
 * Builds, resizes, copies, clears and frees two-level tables given only their pointer array, slot
 * size, shift and count. Page sizes are not stored: pagesFor and slotsOfPage derive them from the
 * count, so a call must pass the shift and count the table really has. pagedResize picks a target
 * count and leaves the work to growTo or shrinkTo. A retired list makes these two copy buffers and
 * publish the new pointers instead of reallocating in place.
 */
#include "runtime/paged_array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Subtracting 1 first keeps a full page from counting as two: with shift 12, 4096 slots give 1
// page and 4097 give 2.
int pagesFor(int count, int shift) {
    return count > 0 ? ((count - 1) >> shift) + 1 : 0;
}

// Slots held by page k of a table of `count` slots.
int slotsOfPage(int k, int count, int shift) {
    // With 5000 slots and shift 12, page 0 holds 4096 and page 1 the remaining 904. A page k past
    // the end would give zero or less.
    const int64_t rest = int64_t(count) - (int64_t(k) << shift);
    return static_cast<int>(std::min<int64_t>(rest, int64_t(1) << shift));
}

void* newBuffer(int slotSize, int slots, bool zero) {
    void* buffer = nullptr;
    lumMalloc(&buffer, slotSize, slots);
    if (zero && buffer) std::memset(buffer, 0, size_t(slotSize) * size_t(slots));
    return buffer;
}

// Stores a pointer, with a release store when readers may be looking.
template <class P>
void put(P& field, P value, PagedRetired* retired) {
    if (retired)
        atomicStoreRelease(field, value);
    else
        field = value;
}

// Resizes a buffer of `had` slots to `want` slots, keeping min(had, want)
// and zero-filling growth. With a retired list the old buffer is kept there
// and a new one made; otherwise it is reallocated in place.
void* resizeBuffer(void* buffer, int slotSize, int had, int want, PagedRetired* retired) {
    if (!retired) {
        lumRealloc(&buffer, slotSize, had, want, want);
        return buffer;
    }
    void* fresh = nullptr;
    if (want > 0) {
        fresh = newBuffer(slotSize, want, false);
        const int keep = std::min(had, want);
        if (keep > 0) std::memcpy(fresh, buffer, size_t(slotSize) * size_t(keep));
        if (want > keep)
            std::memset(static_cast<char*>(fresh) + size_t(slotSize) * size_t(keep), 0,
                        size_t(slotSize) * size_t(want - keep));
    }
    // The old buffer stays intact on the list, so a reader that loaded its pointer earlier can go
    // on reading it.
    if (buffer) retired->push_back(buffer);
    return fresh;
}

void dropBuffer(void* buffer, PagedRetired* retired) {
    if (!buffer) return;
    if (retired)
        retired->push_back(buffer);
    else
        lumFree(buffer);
}

bool growTo(void*** pages, int slotSize, int shift, int* count, int target, int* capacity,
            bool zero, PagedRetired* retired) {
    const int oldCount = *count;
    const int oldPages = pagesFor(oldCount, shift);
    const int newPages = pagesFor(target, shift);
    void** table = *pages;
    if (newPages > *capacity) {
        const int grown = lumDoubleCapacity(*capacity, newPages);
        table =
            static_cast<void**>(resizeBuffer(table, int(sizeof(void*)), *capacity, grown, retired));
        // Readers may now see entries that have no page yet, but the count is still the old one
        // and keeps them from indexing there.
        put(*pages, table, retired);
        *capacity = grown;
    }
    if (oldPages > 0) {
        // Only the last old page can be short. Going from 5000 to 10000 slots with shift 12, page
        // 1 grows from 904 to 4096 slots and the loop below adds page 2 with 1808.
        const int last = oldPages - 1;
        const int had = slotsOfPage(last, oldCount, shift);
        const int want = slotsOfPage(last, target, shift);
        if (want > had)
            put(table[last], resizeBuffer(table[last], slotSize, had, want, retired), retired);
    }
    for (int k = oldPages; k < newPages; ++k)
        put(table[k], newBuffer(slotSize, slotsOfPage(k, target, shift), zero), retired);
    // Stored last: a reader whose acquire load sees the new count also sees the pages and pointer
    // array stored before it.
    put(*count, target, retired);
    return true;
}

bool shrinkTo(void*** pages, int slotSize, int shift, int* count, int target, int* capacity,
              PagedRetired* retired) {
    const int oldCount = *count;
    const int oldPages = pagesFor(oldCount, shift);
    const int newPages = pagesFor(target, shift);
    void** table = *pages;
    put(*count, target, retired);
    for (int k = newPages; k < oldPages; ++k) {
        void* page = table[k];
        put(table[k], static_cast<void*>(nullptr), retired);
        dropBuffer(page, retired);
    }
    if (newPages > 0) {
        const int last = newPages - 1;
        const int had = slotsOfPage(last, oldCount, shift);
        const int want = slotsOfPage(last, target, shift);
        if (want < had)
            put(table[last], resizeBuffer(table[last], slotSize, had, want, retired), retired);
    }
    // With capacity 10, 5 remaining pages leave the array alone, while 4 cut it to 4 entries.
    if (newPages * 2 < *capacity) {
        table = static_cast<void**>(
            resizeBuffer(table, int(sizeof(void*)), *capacity, newPages, retired));
        put(*pages, table, retired);
        *capacity = newPages;
    }
    return true;
}

}  // namespace

int pagedPageShift(int slotSize) {
    return pagedPageShiftFor(slotSize);
}

bool pagedAlloc(void*** pages, int slotSize, int shift, int count, int* pageCount, bool zero) {
    const int n = pagesFor(count, shift);
    *pages = nullptr;
    if (n > 0) {
        lumMallocT(*pages, n);
        for (int k = 0; k < n; ++k)
            (*pages)[k] = newBuffer(slotSize, slotsOfPage(k, count, shift), zero);
    }
    if (pageCount) *pageCount = n;
    return true;
}

bool pagedFree(void** pages, int shift, int count) {
    if (!pages) return true;
    const int n = pagesFor(count, shift);
    for (int k = 0; k < n; ++k)
        lumFree(pages[k]);
    lumFree(pages);
    return true;
}

bool pagedResize(void*** pages, int slotSize, int shift, int* count, int newCount, int limit,
                 int* capacity, bool zero, PagedRetired* retired) {
    if (newCount < 0) newCount = 0;
    int target;
    if (limit == 0) {
        if (*count >= newCount) return true;
        // Computed in 64 bits, since near the top of the int range the boundary passes INT32_MAX
        // and has to be capped. With shift 12, a newCount of 5000 gives 8192, and so does 4096, as
        // the boundary lies strictly above newCount.
        const int64_t boundary = ((int64_t(newCount) >> shift) + 1) << shift;
        target = static_cast<int>(
            std::min<int64_t>({int64_t(lumDoubleCapacity(*count, newCount)), boundary, INT32_MAX}));
    } else if (limit < 0) {
        target = newCount;
    } else {
        if (*count >= newCount && *count <= limit) return true;
        target = limit;
    }
    if (target == *count) return true;
    if (target > *count)
        return growTo(pages, slotSize, shift, count, target, capacity, zero, retired);
    return shrinkTo(pages, slotSize, shift, count, target, capacity, retired);
}

bool pagedCopy(void*** dst, void** src, int slotSize, int shift, int count, int* pageCount) {
    // The pages can stay unfilled because the loop overwrites each slot. *dst is replaced without
    // being freed.
    pagedAlloc(dst, slotSize, shift, count, pageCount, false);
    const int n = pagesFor(count, shift);
    for (int k = 0; k < n; ++k)
        std::memcpy((*dst)[k], src[k], size_t(slotSize) * size_t(slotsOfPage(k, count, shift)));
    return true;
}

bool pagedClear(void** pages, int slotSize, int shift, int count) {
    const int n = pagesFor(count, shift);
    for (int k = 0; k < n; ++k)
        std::memset(pages[k], 0, size_t(slotSize) * size_t(slotsOfPage(k, count, shift)));
    return true;
}

void pagedFreeRetired(PagedRetired& retired) {
    for (void* buffer : retired)
        lumFree(buffer);
    // Emptied so that a second call, or the array's destructor, does not free the same buffers
    // again.
    retired.clear();
}
