#pragma once
// The step history of Filter By Distance, apart from the objects' own
// histories.
//
// ProximityHistory (one per object): two stacks of bit vectors, the
// object's mask and its selection. Entry k (from 1) holds copies of the
// object's mask and selection as they stood on the other side of step k:
// before it once it was applied, after it once it was undone.
//
// ProximityHistoryTable: a chained hash table from an object (its pointer
// value as the key) to its history. 17 buckets when made; when an insertion
// brings the entry count to 0.8 times the bucket count or more, the table
// is rehashed to nextPrime of the bucket count. The table owns the
// histories.

#include <cstdint>
#include <vector>

#include "data/arrays/dyn_array.h"

class BitVector;

class ProximityHistory {
public:
    ProximityHistory();
    ~ProximityHistory();
    ProximityHistory(const ProximityHistory&) = delete;
    ProximityHistory& operator=(const ProximityHistory&) = delete;

    int count() const { return masks_.count(); }
    // Pushes copies of the mask and the selection.
    void push(const BitVector& mask, const BitVector& selection);
    // Pops and deletes the top entry of both stacks; nothing when empty.
    void pop();
    // Pops entries until at most n are left.
    void cutTo(int n);
    // Entry k (1..count) of each stack.
    BitVector* mask(int k) { return masks_[k]; }
    BitVector* selection(int k) { return selections_[k]; }

private:
    DynArray<BitVector*> masks_{2};
    DynArray<BitVector*> selections_{2};
};

class ProximityHistoryTable {
public:
    static constexpr int kInitialBuckets = 17;

    ProximityHistoryTable();
    ~ProximityHistoryTable();
    ProximityHistoryTable(const ProximityHistoryTable&) = delete;
    ProximityHistoryTable& operator=(const ProximityHistoryTable&) = delete;

    // The history of the object, made (empty) when the object has none.
    ProximityHistory& findOrCreate(const void* object);
    // The history of the object, or null.
    ProximityHistory* find(const void* object) const;
    // Deletes every history; the bucket count stays.
    void clear();
    int size() const { return size_; }
    int bucketCount() const { return static_cast<int>(buckets_.size()); }

private:
    struct Node {
        int bucket;
        uintptr_t key;
        ProximityHistory* value;
        Node* next;
    };
    int bucketOf(uintptr_t key) const { return static_cast<int>(key % buckets_.size()); }
    void rehash(int buckets);

    std::vector<Node*> buckets_;
    int size_ = 0;
};
