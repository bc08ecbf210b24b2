#pragma once
// NameSet: a small chained hash table from names to ints (the stop list of
// the interface-name enumeration). Hash: djb2 over signed bytes; 17 buckets
// at first, grown to the next table prime once the count reaches 0.8 x the
// bucket count. New nodes go to the head of their chain.

#include "frame/lum_cstring.h"

class NameSet {
public:
    struct Node {
        unsigned bucket = 0;
        LumCString key;
        int value = 0;
        Node* next = nullptr;
    };

    NameSet() = default;
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;
    ~NameSet() { clear(); }

    // The node of `key`, or null; *bucket receives the key's bucket either way.
    Node* find(const LumCString& key, unsigned* bucket = nullptr) const;
    // Updates the value of an existing key, else adds a node with a copy of the key.
    void insert(const LumCString& key, int value);
    // Relinks every node into `newCount` buckets; nothing for 0, an unchanged
    // count or a table without buckets.
    void rehash(unsigned newCount);
    // Frees every node and the bucket array; count 0.
    void clear();
    // Clears, then allocates `bucketCount` empty buckets.
    void reset(unsigned bucketCount);

    unsigned bucketCount() const { return bucketCount_; }
    int count() const { return count_; }

private:
    Node** buckets_ = nullptr;
    unsigned bucketCount_ = 17;
    int count_ = 0;
};
