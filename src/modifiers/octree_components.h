#pragma once
// OctreeComponents: splits a selection of points into connected components
// by adjacency of octree cells. Two points belong to one component when a
// chain of non-empty cells, each touching the next by a face, an edge or a
// corner, links their cells. The cells are the octree's cells coarsened by a
// level (a point's cell code shifted right by 3 bits per level), so a higher
// level joins points across larger gaps. With "follow pairs" every cell also
// brings in its paired cell (IOctree::pairedCell, the mirror image through
// the octree's centre).
//
// The result is a 1-based list of BitVector components owned by the object.
// A search consumes the points it assigns: a later search on the same object
// continues with what remains and appends to the list. Invariants: the
// components are disjoint subsets of the selection, and remaining =
// selection minus every component.
//
// The flood fill works on cells: a cell's points are one run of the octree's
// cell-ordered point list, and a cell is expanded at most once per search.
// A plain object (no reference count), used by one thread at a time.
//
// Given a progress object (stopOn), a search asks it whether the user
// cancelled every few thousand cells and stops when so: the components
// found so far stay in the list, the last one possibly partial, and
// stopped() answers true. Without one a search always runs to its end.

#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

class IOctree;
class ProgressCallbackBase;

class OctreeComponents {
public:
    // remaining := copy of the selection (empty for null); shift := 3 level.
    OctreeComponents(IOctree* octree, const BitVector* selection, int level, int followPairs);
    OctreeComponents(const OctreeComponents&) = delete;
    OctreeComponents& operator=(const OctreeComponents&) = delete;
    // Deletes every component (last to first), then the list.
    ~OctreeComponents();

    // Finds every component of the remaining points; answers the number
    // found by this call.
    int findAll();
    // The same, stopping once the number found by this call reaches max; at
    // least one component is found while a point remains.
    int find(int max);
    // List entry i (1-based), null when there is none; asking beyond the
    // capacity grows the list.
    BitVector* component(int i);
    int count() const { return count_; }
    // Sorts the list by member count, largest first (equal counts in no
    // particular order).
    void sortBySize();
    // The progress object whose isCancelled the searches ask (null: none).
    void stopOn(ProgressCallbackBase* progress) { progress_ = progress; }
    // Whether a search stopped on a cancel.
    bool stopped() const { return stopped_; }

    const BitVector& remaining() const { return remaining_; }

private:
    // The search of findAll and find; max <= 0 means no limit.
    int search(int max);
    // Pops one cell and spreads from it; false when the stack is empty.
    bool growStep(BitVector* component);
    // Moves the remaining points of a cell into the component; true when any
    // moved.
    bool collectCell(BitVector* component, int key);
    // Pushes the 26 cells around a key that are not yet visited.
    void pushNeighbours(int key);
    void push(int key);
    // Appends an empty component; answers it.
    BitVector* appendComponent();
    void growList(int capacity);

    IOctree* octree_;
    BitVector remaining_;
    BitVector visited_;
    int shift_;
    NaxMM::Array<int> stack_;
    int stackCount_ = 0;
    int followPairs_;
    int capacity_ = 0;
    BitVector** list_ = nullptr;
    int count_ = 0;
    ProgressCallbackBase* progress_ = nullptr;
    bool stopped_ = false;
    int scanned_ = 0;  // points collectCell looked at since the last question
};
