/*
 * Keeps the heap in three arrays: entries_ and slotHandle_ go by slot, and handleSlot_ is the
 * inverse of slotHandle_. Sifting moves entries through place, which writes all three together so
 * that the inverse holds. A pop lowers count_ but does not shorten the arrays, so the slots past
 * count_ keep the handles that later pushes give out again.
 */
#include "analysis/orient_heap.h"

namespace {

// Initial room of the arrays.
constexpr int kInitialRoom = 101;

}  // namespace

OrientHeap::OrientHeap(PriorityOf priorityOf, const void* owner)
    : priorityOf_(priorityOf), owner_(owner) {
    reserve(kInitialRoom);
}

void OrientHeap::reserve(int n) {
    if (n <= 0) return;
    entries_.reserve(static_cast<std::size_t>(n));
    slotHandle_.reserve(static_cast<std::size_t>(n));
    handleSlot_.reserve(static_cast<std::size_t>(n));
}

void OrientHeap::clear() {
    entries_.clear();
    slotHandle_.clear();
    handleSlot_.clear();
    // Numbering restarts at 0, so handles obtained before a clear must be dropped: they would name
    // new points.
    count_ = 0;
}

void OrientHeap::place(int slot, const Entry& entry, int handle) {
    entries_[static_cast<std::size_t>(slot)] = entry;
    slotHandle_[static_cast<std::size_t>(slot)] = handle;
    handleSlot_[static_cast<std::size_t>(handle)] = slot;
}

int OrientHeap::push(int point, bool sift) {
    const int slot = count_++;
    if (static_cast<std::size_t>(slot) >= entries_.size()) {
        entries_.push_back({});
        slotHandle_.push_back(0);
    }
    int handle;
    // handlesIssued is the greatest count since the last clear. Three pushes issue 0, 1 and 2;
    // after one pop, the next push takes slot 2 and gets the popped point's handle again, so a
    // caller must forget a handle once its point is popped.
    if (slot == handlesIssued()) {
        handle = slot;
        handleSlot_.push_back(slot);
    } else {
        handle = slotHandle_[static_cast<std::size_t>(slot)];
    }
    place(slot, {priorityOf_(owner_, point), point}, handle);
    if (sift) siftUp(slot);
    return handle;
}

int OrientHeap::pop() {
    if (count_ == 0) return 0;
    const int top = entries_[0].point;
    const int last = --count_;
    // When the only point is popped, its handle already belongs to slot 0 and nothing has to move.
    if (last > 0) {
        // The top's handle goes to the vacated last slot, so that it stays
        // the handle of that slot for a later push.
        const int topHandle = slotHandle_[0];
        place(0, entries_[static_cast<std::size_t>(last)],
              slotHandle_[static_cast<std::size_t>(last)]);
        slotHandle_[static_cast<std::size_t>(last)] = topHandle;
        handleSlot_[static_cast<std::size_t>(topHandle)] = last;
        siftDown(0);
    }
    return top;
}

void OrientHeap::update(int handle) {
    if (handle < 0 || handle >= handlesIssued()) return;
    const int slot = handleSlot_[static_cast<std::size_t>(handle)];
    // The handle of a popped point names a slot past count_ until a push reuses it; until then the
    // update is ignored.
    if (slot >= count_) return;
    update(handle, priorityOf_(owner_, entries_[static_cast<std::size_t>(slot)].point));
}

void OrientHeap::update(int handle, float priority) {
    if (handle < 0 || handle >= handlesIssued()) return;
    const int slot = handleSlot_[static_cast<std::size_t>(handle)];
    if (slot >= count_) return;
    entries_[static_cast<std::size_t>(slot)].priority = priority;
    // One changed priority can break the order only upwards or only downwards, so the slot sifts
    // down only if it did not rise.
    if (siftUp(slot) == slot) siftDown(slot);
}

void OrientHeap::heapify() {
    // Working backwards means both subtrees of a slot are in order before it is sifted. With 6
    // points it starts at slot 2, whose only child is slot 5.
    for (int slot = (count_ - 1) / 2; slot >= 0; --slot)
        siftDown(slot);
}

int OrientHeap::siftUp(int slot) {
    // Copied because the first place overwrites this slot; the entry is written back once, at its
    // final slot.
    const Entry moving = entries_[static_cast<std::size_t>(slot)];
    const int handle = slotHandle_[static_cast<std::size_t>(slot)];
    while (slot > 0) {
        const int parent = (slot - 1) / 2;
        const Entry& above = entries_[static_cast<std::size_t>(parent)];
        if (!(moving.priority > above.priority)) break;
        place(slot, above, slotHandle_[static_cast<std::size_t>(parent)]);
        slot = parent;
    }
    place(slot, moving, handle);
    return slot;
}

void OrientHeap::siftDown(int slot) {
    const Entry moving = entries_[static_cast<std::size_t>(slot)];
    const int handle = slotHandle_[static_cast<std::size_t>(slot)];
    for (;;) {
        const int left = 2 * slot + 1;
        if (left >= count_) break;
        int child = left;
        const int right = left + 1;
        // The bound comes first: a right child at or past count_ would be a leftover entry of a
        // popped point.
        if (right < count_ && entries_[static_cast<std::size_t>(right)].priority >
                                  entries_[static_cast<std::size_t>(left)].priority)
            child = right;
        const Entry& below = entries_[static_cast<std::size_t>(child)];
        if (!(below.priority > moving.priority)) break;
        place(slot, below, slotHandle_[static_cast<std::size_t>(child)]);
        slot = child;
    }
    place(slot, moving, handle);
}
