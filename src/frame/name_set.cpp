/*
 * Maps names to ints in singly linked chains, with the bucket array allocated on the first insert
 * if none exists yet. Inserting looks the key up first, reuses the bucket that the lookup
 * computed, and grows the table only after the new node is linked. Clearing keeps the bucket
 * count, so a refilled table starts at its last size.
 */
#include "frame/name_set.h"

#include "geometry/table_prime.h"

NameSet::Node* NameSet::find(const LumCString& key, unsigned* bucket) const {
    const unsigned index = key.hash() % bucketCount_;
    if (bucket) *bucket = index;
    if (!buckets_) return nullptr;
    for (Node* node = buckets_[index]; node; node = node->next)
        if (node->key == key) return node;
    return nullptr;
}

void NameSet::insert(const LumCString& key, int value) {
    unsigned bucket = 0;
    if (Node* existing = find(key, &bucket)) {
        existing->value = value;
        return;
    }
    if (!buckets_) buckets_ = new Node*[bucketCount_]();
    Node* node = new Node{bucket, key, value, buckets_[bucket]};
    buckets_[bucket] = node;
    ++count_;
    // With 17 buckets the limit is 13.6, so the 14th name triggers the growth.
    if (count_ >= 0.8 * bucketCount_) rehash(nextTablePrime(bucketCount_));
}

void NameSet::rehash(unsigned newCount) {
    if (newCount == 0 || newCount == bucketCount_ || !buckets_) return;
    Node** fresh = new Node*[newCount]();
    for (unsigned b = 0; b < bucketCount_; ++b) {
        Node* node = buckets_[b];
        while (node) {
            // Saved first, because relinking overwrites node->next with the head of the new chain.
            Node* next = node->next;
            node->bucket = node->key.hash() % newCount;
            node->next = fresh[node->bucket];
            fresh[node->bucket] = node;
            node = next;
        }
    }
    delete[] buckets_;
    buckets_ = fresh;
    bucketCount_ = newCount;
}

void NameSet::clear() {
    if (buckets_) {
        for (unsigned b = 0; b < bucketCount_; ++b) {
            Node* node = buckets_[b];
            while (node) {
                Node* next = node->next;
                delete node;
                node = next;
            }
        }
        delete[] buckets_;
        buckets_ = nullptr;
    }
    count_ = 0;
}

void NameSet::reset(unsigned bucketCount) {
    clear();
    bucketCount_ = bucketCount;
    buckets_ = new Node*[bucketCount_]();
}
