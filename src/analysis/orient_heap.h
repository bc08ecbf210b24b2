#pragma once
// OrientHeap: the normal orienter's priority queue. A binary max-heap of
// point numbers ordered by a priority per point that the orienter keeps in
// its point records; each pushed point gets a stable handle through which
// its place is found again when its priority rises, so a point is updated in
// place instead of being pushed twice.
//
// Slots and handles: slot 0 is the top. A push appends the point in the next
// slot; while slots and handles grow together it issues a new handle for
// that slot, otherwise it answers the handle formerly assigned to the slot.
// Every exchange of two slots exchanges their handles, so a handle keeps
// naming its point's slot.
//
// Order: sifting up moves a slot above its parent while its priority is
// strictly greater; sifting down follows the child with the strictly greater
// priority (the left child on ties) and stops when that child's priority is
// not strictly greater. So equal priorities never change places, and the
// order of pops is fully determined by the pushes and updates.
//
// The heap keeps a copy of each point's priority beside the point number in
// its slot (taken at push and at update), so comparisons read the heap's
// own memory only; the caller updates a point after changing its priority.

#include <cstddef>
#include <vector>

class OrientHeap {
public:
    // Answers the priority of point p (read at push and update).
    using PriorityOf = float (*)(const void* owner, int point);

    OrientHeap(PriorityOf priorityOf, const void* owner);

    // Appends a point and answers its handle; with `sift` it is moved up to
    // its place at once (otherwise call heapify after the last push).
    int push(int point, bool sift);
    // Removes and answers the point at the top (0 when empty): the last
    // slot moves to the top and sifts down.
    int pop();
    // Reads the point's new priority and moves its slot up, or, when it did
    // not move up, down.
    void update(int handle);
    // The same with the new priority given (the one the caller just stored).
    void update(int handle, float priority);
    // Sifts down every slot from (count - 1) / 2 to 0.
    void heapify();
    // Empties the heap and forgets every handle.
    void clear();

    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    int handlesIssued() const { return static_cast<int>(handleSlot_.size()); }
    // The point at a slot and the slot of a handle (for checks).
    int pointAt(int slot) const { return entries_[static_cast<std::size_t>(slot)].point; }
    int slotOf(int handle) const { return handleSlot_[static_cast<std::size_t>(handle)]; }
    // Room for n points without growing.
    void reserve(int n);

private:
    struct Entry {
        float priority;
        int point;
    };

    void place(int slot, const Entry& entry, int handle);
    // Moves a slot up; answers its final slot.
    int siftUp(int slot);
    void siftDown(int slot);

    PriorityOf priorityOf_;
    const void* owner_;
    std::vector<Entry> entries_;   // per slot (grows; count_ in use)
    std::vector<int> slotHandle_;  // per slot: its handle
    std::vector<int> handleSlot_;  // per handle: its slot
    int count_ = 0;
};
