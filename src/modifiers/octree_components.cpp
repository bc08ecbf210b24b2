/*
 * Groups selected points by flooding through touching octree cells. A search takes a remaining
 * point as seed, puts its cell on a stack and pops cells until the stack is empty; a cell that
 * gives up points pushes its neighbours. Points move from remaining_ into the component as their
 * cell is collected, so no later component can take them again. remaining_ is indexed by point
 * number, visited_ by coarsened cell key.
 */
#include "modifiers/octree_components.h"

#include <algorithm>

#include "frame/progress_callback_base.h"
#include "host_api/ioctree.h"
#include "runtime/lum_alloc.h"

namespace {

// Entry 0 of the list is unused, so 21 entries hold 20 components.
constexpr int kInitialEntries = 21;
// The last index of the empty vectors a search starts with.
constexpr int kEmptyLastIndex = 10;
// Cells expanded, or points looked at in them (the cells of a coarse level
// hold many), between two questions whether the user cancelled.
constexpr int kCellsPerQuestion = 4096;
constexpr int kPointsPerQuestion = 1 << 16;

}  // namespace

// Level 2 gives a shift of 6, so the cell codes 192 to 255 all share key 3.
OctreeComponents::OctreeComponents(IOctree* octree, const BitVector* selection, int level,
                                   int followPairs)
    : octree_(octree),
      remaining_(kEmptyLastIndex),
      visited_(kEmptyLastIndex),
      shift_(3 * std::max(level, 0)),
      stack_(kInitialEntries),
      followPairs_(followPairs) {
    growList(kInitialEntries);
    if (selection) remaining_ = *selection;
}

OctreeComponents::~OctreeComponents() {
    for (int i = std::min(count_, capacity_ - 1); i >= 1; --i)
        delete list_[i];
    if (list_) lumFree(list_);
}

void OctreeComponents::growList(int capacity) {
    if (capacity <= capacity_) return;
    lumReallocT(list_, capacity_, capacity, -1);  // new entries are zero-filled
    capacity_ = capacity;
}

BitVector* OctreeComponents::component(int i) {
    if (i <= 0) return nullptr;
    if (i >= capacity_) {
        growList(lumDoubleCapacity(capacity_, i + 1));
        return nullptr;
    }
    return list_[i];
}

BitVector* OctreeComponents::appendComponent() {
    const int i = count_ + 1;
    if (i >= capacity_) growList(lumDoubleCapacity(capacity_, i + 1));
    list_[i] = new BitVector(kEmptyLastIndex);
    // Counted only after the entry is filled, so an allocation that throws leaves no counted empty
    // entry.
    count_ = i;
    return list_[i];
}

int OctreeComponents::findAll() {
    return search(0);
}

int OctreeComponents::find(int max) {
    return search(std::max(max, 1));
}

int OctreeComponents::search(int max) {
    if (!octree_) return 0;
    visited_.clearAll();
    stopped_ = false;
    int untilAsked = kCellsPerQuestion;  // cells left before the next question
    int found = 0;
    // The scan goes on from the last seed, so a point number is tried as seed at most once per
    // search.
    for (int seed = remaining_.nextSet(-1); seed >= 0; seed = remaining_.nextSet(seed)) {
        // A point the octree does not hold has no cell: it stays remaining
        // instead of seeding an empty component.
        const int code = octree_->cellCode(seed);
        if (code < 0) continue;
        stackCount_ = 0;
        // Level 11 makes the shift 33, wider than an int, which C++ leaves undefined; from there
        // on all codes share key 0.
        push(shift_ > 30 ? 0 : code >> shift_);
        BitVector* grown = appendComponent();
        while (growStep(grown)) {
            if (--untilAsked > 0 && scanned_ < kPointsPerQuestion) continue;
            untilAsked = kCellsPerQuestion;
            scanned_ = 0;
            if (progress_ && progress_->isCancelled()) {
                stopped_ = true;
                // The component being grown is already in the list, so it counts although it may
                // be partial.
                return found + 1;
            }
        }
        ++found;
        if (max > 0 && found >= max) break;
    }
    return found;
}

void OctreeComponents::push(int key) {
    if (key < 0) return;  // outside the cube
    ++stackCount_;
    stack_.setGrow(stackCount_, key);
}

bool OctreeComponents::growStep(BitVector* component) {
    if (stackCount_ <= 0) return false;
    const int key = stack_.get(stackCount_);
    --stackCount_;
    // Several neighbours can push the same cell before it is popped; the repeats end here.
    if (visited_.isSet(key)) return true;
    const bool moved = collectCell(component, key);
    visited_.set(key);
    bool movedPair = false;
    int pair = -1;
    if (followPairs_) {
        // The pair is handled in the same step and marked visited too, so it is not expanded again
        // when popped later.
        pair = octree_->pairedCell(key);
        movedPair = collectCell(component, pair);
        if (pair >= 0) visited_.set(pair);
    }
    // With pairs followed, points in either cell are enough to spread from both.
    if (!moved && !movedPair) return true;  // an empty cell does not spread
    pushNeighbours(key);
    if (followPairs_ && pair >= 0) pushNeighbours(pair);
    return true;
}

bool OctreeComponents::collectCell(BitVector* component, int key) {
    if (key < 0) return false;
    const int n = octree_->pointCount();
    int i = octree_->firstInCell(key);
    if (i < 0 || i >= n) return false;
    bool moved = false;
    for (; i < n; ++i) {
        ++scanned_;
        const int b = octree_->pointAt(i);
        const int code = octree_->cellCode(b);
        const int cell = code < 0 ? -1 : (shift_ > 30 ? 0 : code >> shift_);
        // A cell's points lie side by side, so the first other key ends the run. A point without a
        // cell has key -1 and ends it too.
        if (cell != key) break;
        // Points outside the selection or already assigned are passed over, and a cell holding
        // only such points counts as empty.
        if (remaining_.isSet(b)) {
            component->set(b);
            remaining_.clear(b);
            moved = true;
        }
    }
    return moved;
}

void OctreeComponents::pushNeighbours(int key) {
    // Every combination of one step down, none or one step up along each
    // axis, except staying put: 6 faces, 12 edges, 8 corners.
    for (int d0 = -1; d0 <= 1; ++d0) {
        const int k0 = d0 < 0 ? octree_->stepDown0(key) : d0 > 0 ? octree_->stepUp0(key) : key;
        // A negative key means there is no cell that way, which rules out all nine keys reached
        // through it.
        if (k0 < 0) continue;
        for (int d1 = -1; d1 <= 1; ++d1) {
            const int k1 = d1 < 0 ? octree_->stepDown1(k0) : d1 > 0 ? octree_->stepUp1(k0) : k0;
            if (k1 < 0) continue;
            for (int d2 = -1; d2 <= 1; ++d2) {
                if (d0 == 0 && d1 == 0 && d2 == 0) continue;
                const int k2 = d2 < 0 ? octree_->stepDown2(k1) : d2 > 0 ? octree_->stepUp2(k1) : k1;
                if (k2 >= 0 && !visited_.isSet(k2)) push(k2);
            }
        }
    }
}

void OctreeComponents::sortBySize() {
    const int n = std::min(count_, capacity_ - 1);
    if (n <= 1) return;
    // Only the pointers move: a component fetched earlier stays valid, but its index may change.
    // The comparison must stay strict, as std::sort requires equal counts to compare false both
    // ways.
    std::sort(list_ + 1, list_ + n + 1, [](const BitVector* a, const BitVector* b) {
        const int na = a ? a->getNumSet() : 0;
        const int nb = b ? b->getNumSet() : 0;
        return na > nb;
    });
}
