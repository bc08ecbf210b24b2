/*
 * Keeps a paired stack of mask and selection copies for each object, reached through a chained
 * hash table. Pushing and popping change both stacks together, so the count of one serves for
 * both. The table owns its nodes and their histories, and growing it relinks nodes without moving
 * a history.
 */
#include "commands/proximity_history.h"

#include "runtime/bit_vector.h"
#include "runtime/lum_primes.h"

ProximityHistory::ProximityHistory() = default;

ProximityHistory::~ProximityHistory() {
    masks_.deleteAll();
    selections_.deleteAll();
}

void ProximityHistory::push(const BitVector& mask, const BitVector& selection) {
    masks_.push(new BitVector(mask));
    selections_.push(new BitVector(selection));
}

void ProximityHistory::pop() {
    // Indexes run from 1, so n is the top entry as well as the count.
    const int n = masks_.count();
    if (n == 0) return;
    delete masks_[n];
    delete selections_[n];
    masks_[n] = nullptr;
    selections_[n] = nullptr;
    masks_.setCount(n - 1);
    selections_.setCount(n - 1);
}

void ProximityHistory::cutTo(int n) {
    while (count() > n)
        pop();
}

ProximityHistoryTable::ProximityHistoryTable() : buckets_(kInitialBuckets, nullptr) {}

ProximityHistoryTable::~ProximityHistoryTable() {
    clear();
}

ProximityHistory* ProximityHistoryTable::find(const void* object) const {
    const auto key = reinterpret_cast<uintptr_t>(object);
    for (Node* node = buckets_[bucketOf(key)]; node; node = node->next)
        if (node->key == key) return node->value;
    return nullptr;
}

ProximityHistory& ProximityHistoryTable::findOrCreate(const void* object) {
    const auto key = reinterpret_cast<uintptr_t>(object);
    const int bucket = bucketOf(key);
    for (Node* node = buckets_[bucket]; node; node = node->next)
        if (node->key == key) {
            if (!node->value) node->value = new ProximityHistory;
            return *node->value;
        }
    Node* node = new Node{bucket, key, new ProximityHistory, buckets_[bucket]};
    buckets_[bucket] = node;
    ++size_;
    // With 17 buckets the limit is 13.6, so the 14th entry triggers the rehash.
    if (size_ >= 0.8 * bucketCount()) rehash(nextPrime(bucketCount()));
    // Still valid after a rehash, which relinks the same node.
    return *node->value;
}

void ProximityHistoryTable::rehash(int buckets) {
    std::vector<Node*> old(static_cast<size_t>(buckets), nullptr);
    // The swap comes before the relinking because bucketOf divides by the size of buckets_, which
    // must already be the new one.
    old.swap(buckets_);
    for (Node* head : old)
        while (head) {
            Node* next = head->next;
            head->bucket = bucketOf(head->key);
            head->next = buckets_[head->bucket];
            buckets_[head->bucket] = head;
            head = next;
        }
}

void ProximityHistoryTable::clear() {
    // head refers to the bucket's own slot, so each slot ends as null and the table can be filled
    // again.
    for (Node*& head : buckets_) {
        while (head) {
            Node* next = head->next;
            delete head->value;
            delete head;
            head = next;
        }
    }
    size_ = 0;
}
